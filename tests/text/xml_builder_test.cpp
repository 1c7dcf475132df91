#include "text/document.h"
#include "text/xml_builder.h"

#include "support/test_environment.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace castellink::text;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(XmlBuilder, ElementLines)
{
    MessageLines m;
    QString attributes;
    xmlAttribute(attributes, u"EventID", QStringLiteral("ABC123"));
    xmlAttribute(attributes, u"Session", 2);
    m.xmlStartElement(u"CurrentAthleteMsg", attributes, 0);

    attributes.clear();
    xmlAttribute(attributes, u"Type", QStringLiteral("ARTW4"));
    xmlAttribute(attributes, u"CompNum", 101);
    xmlAttribute(attributes, u"Event", 2);
    xmlAttribute(attributes, u"rotation", 1);
    m.xmlEmptyElement(u"Athlete", attributes, 3);
    m.xmlStartElement(u"Config", QString(), 3);
    m.xmlEmptyElement(u"Config", QString(), 12);
    m.xmlStartElement(u"Athlete", QStringLiteral("CompNum=\"7\""), 3);   // caller-made text, no trailing blank
    m.xmlEndElement(u"CurrentAthleteMsg", 0);

    EXPECT_EQ(m.lines(), (QStringList{
                             QStringLiteral("<CurrentAthleteMsg EventID=\"ABC123\" Session=\"2\" >"),
                             QStringLiteral("   <Athlete Type=\"ARTW4\" CompNum=\"101\" Event=\"2\" rotation=\"1\" />"),
                             QStringLiteral("   <Config>"),
                             QStringLiteral("            <Config/>"),
                             QStringLiteral("   <Athlete CompNum=\"7\">"),
                             QStringLiteral("</CurrentAthleteMsg>"),
                         }));
}

TEST(XmlBuilder, AttributeValuesAreEscaped)
{
    struct Case {
        QString value;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("Smith & Jones"), QStringLiteral("Smith &amp; Jones")},
        {QStringLiteral("<b>"), QStringLiteral("&lt;b&gt;")},
        {QStringLiteral("Say \"hi\""), QStringLiteral("Say &quot;hi&quot;")},
        {QStringLiteral("O'Neil"), QStringLiteral("O'Neil")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        QString attributes;
        xmlAttribute(attributes, u"Name", c.value);
        EXPECT_EQ(attributes, QStringLiteral("Name=\"") + c.written + QStringLiteral("\" "));
    }
}

TEST(XmlBuilder, MessageTextAndFile)
{
    MessageLines m;
    m.append(QStringLiteral("stale"));
    QString attributes;
    xmlAttribute(attributes, u"EventID", QStringLiteral("WC15"));
    xmlAttribute(attributes, u"Name", QStringLiteral("Łódź Café"));
    m.beginMessage(u"LastScoreMsg", attributes);
    m.endMessage(u"LastScoreMsg");

    const QString expectedText = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                                "<LastScoreMsg EventID=\"WC15\" Name=\"Łódź Café\" >\r\n"
                                                "</LastScoreMsg>\r\n");
    EXPECT_EQ(m.text(), expectedText);
    const QByteArray expectedBytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                     "<LastScoreMsg EventID=\"WC15\" Name=\"&#321;\xf3" "d&#378; Caf\xe9\" >\r\n"
                                     "</LastScoreMsg>\r\n";
    EXPECT_EQ(m.bytes(), expectedBytes);

    const QString path = castellink::test::temporaryFolder() + QStringLiteral("/message.xml");
    m.save(path);
    EXPECT_EQ(readAll(path), expectedBytes);   // no byte-order mark, CR LF after the last line
}

TEST(Document, ReferencesOutsideLatin1)
{
    EXPECT_EQ(latin1WithReferences(u"Ł"), QByteArray("&#321;"));
    EXPECT_EQ(latin1WithReferences(u"ÿ"), QByteArray("\xff"));
    EXPECT_EQ(latin1WithReferences(QStringLiteral("a\U0001F600b")), QByteArray("a&#128512;b"));
}

TEST(Document, FailedWriteThrows)
{
    const QString folder = castellink::test::temporaryFolder();
    EXPECT_THROW(writeDocument(folder + QStringLiteral("/no/such/folder/x.xml"), {}), castellink::Error);
    QDir().mkpath(folder + QStringLiteral("/taken.xml"));
    EXPECT_THROW(writeDocument(folder + QStringLiteral("/taken.xml"), {QStringLiteral("x")}), FileError);
}

TEST(Document, FailedWriteKeepsTheOldFile)
{
    const QString folder = castellink::test::temporaryFolder() + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/page.htm");
    writeDocument(path, {QStringLiteral("old")});
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));

    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).isWritable()) {
        QFile::setPermissions(folder, writable);
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    EXPECT_THROW(writeDocument(path, {QStringLiteral("new")}), FileError);
    QFile::setPermissions(folder, writable);
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
}

TEST(Document, WriteCutShortKeepsTheOldFile)
{
    // A file-size limit makes the write fail part way, for any user.
    const QString path = castellink::test::temporaryFolder() + QStringLiteral("/results.xml");
    writeDocument(path, {QStringLiteral("old")});
    const QStringList big(2000, QStringLiteral("<Athlete CompNum=\"101\" />"));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        writeDocument(path, big);
    } catch (const FileError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("results.xml")});
}

TEST(Document, HtmlEscaping)
{
    EXPECT_EQ(htmlEscaped(QStringLiteral("A&B <Gym> \"Elite\"")),
              QStringLiteral("A&amp;B &lt;Gym&gt; &quot;Elite&quot;"));
    EXPECT_EQ(htmlEscaped(QStringLiteral("Twisters Gymnastics")), QStringLiteral("Twisters Gymnastics"));
}

TEST(Document, FileNamePartsStayInTheFolder)
{
    struct Case {
        QString part;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("WC15"), QStringLiteral("WC15")},
        {QStringLiteral("Level 10"), QStringLiteral("Level 10")},
        {QStringLiteral("v1.2"), QStringLiteral("v1.2")},
        {QStringLiteral("../x"), QStringLiteral("_._x")},
        {QStringLiteral("..\\..\\x"), QStringLiteral("_.__._x")},
        {QStringLiteral("C:x"), QStringLiteral("C_x")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral("..."), QStringLiteral("__.")},
    };
    for (const Case &c : cases) {
        const QString name = fileNamePart(c.part);
        EXPECT_EQ(name, c.name) << c.part.toStdString();
        EXPECT_FALSE(name.contains(QStringLiteral(".."))) << c.part.toStdString();
    }
}

} // namespace
