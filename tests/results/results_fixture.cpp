/*
 * Builds a small results meet for the results generator tests and reads back what they write. The
 * constructor fills a MeetFixture with meet 1, a host that carries the given tie-break rule, the
 * disciplines and one club. It then points a PublishContext at a new output folder that only this
 * instance uses. Tests add rows with gymnast() and level() and run the generators through
 * context(). They then read the output back with document() and files() and compare it against
 * golden files with expectGolden.
 */
#include "results/results_fixture.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace castellink::test {

ResultsMeet::ResultsMeet(const QString &tieBreak, const Row &meetValues)
{
    m_fixture.addMeet(1, meetValues);
    m_fixture.addHost(tieBreak);
    m_fixture.addDisciplines();
    m_fixture.addGym(1, QStringLiteral("Flips"), QStringLiteral("Flips Gymnastics"));
    // The random UUID suffix gives each instance its own folder, so files() lists only this meet's
    // output even when tests share the temporary folder.
    m_folder = temporaryFolder() + QStringLiteral("/out-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_folder);
    // The context reads the fixture database and sends through m_deko. m_deko is declared before
    // m_context, so it already exists when the context is built.
    m_context = std::make_unique<publish::PublishContext>(m_fixture.db(), m_deko);
    publish::PublishOptions &o = m_context->options();
    o.meetId = 1;
    o.sessions = {QStringLiteral("1")};
    // The context's folder is given with a trailing separator, while document() adds its own '/'
    // to m_folder.
    o.outputFolder = m_folder + u'/';
    o.makerAddress = QStringLiteral("https://maker.example/");
}

void ResultsMeet::gymnast(int num, const std::vector<Performed> &events, const Row &values) const
{
    Row row;
    double aa = 0;
    // The discipline comes from an "Events" value the caller passes, matched without regard to
    // case. It defaults to 1 when there is none, and it chooses which event gets the AA copy
    // below.
    const int discipline = [&] {
        for (const auto &[column, value] : values)
            if (column.compare(QStringLiteral("Events"), Qt::CaseInsensitive) == 0)
                return value.toInt();
        return 1;
    }();
    for (const Performed &p : events) {
        const QString e = QStringLiteral("E%1").arg(p.event);
        // Execution is what is left of the final after difficulty, with the neutral deduction
        // added back. For example, final 9.0, difficulty 4.0 and deduction 0.1 give execution 5.1,
        // so S1 and S2 are 4.9, BScore is 5.1 and Adj is 0.1.
        const double execution = p.final + p.deduction - p.difficulty;
        row.emplace_back(e + QStringLiteral("S1"), 10.0 - execution);
        row.emplace_back(e + QStringLiteral("S2"), 10.0 - execution);
        row.emplace_back(e + QStringLiteral("Start"), p.difficulty);
        row.emplace_back(e + QStringLiteral("BScore"), execution);
        row.emplace_back(e + QStringLiteral("Adj"), p.deduction);
        row.emplace_back(e + QStringLiteral("Final"), p.final);
        // The AA copy of the final goes on event 1 for discipline 1 and on event 4 for any other
        // discipline.
        if (p.event == (discipline == 1 ? 1 : 4))
            row.emplace_back(QStringLiteral("E7AAFinal"), p.final);
        aa += p.final;
    }
    // With no events, no AA column is written, so the AA comes only from the caller's values or
    // the fixture.
    if (!events.empty())
        row.emplace_back(QStringLiteral("AA"), aa);
    m_fixture.addGymnast(1, num, merged(row, values));
}

void ResultsMeet::level(int eventId, const QString &level, const Row &values) const
{
    // Each level defaults to TAMethod "H" for both event and all-around and has both bonuses off.
    // The caller's values are merged over these defaults.
    m_fixture.insert(QStringLiteral("Levels"), merged({{QStringLiteral("EventID"), eventId},
                                                       {QStringLiteral("Level"), level},
                                                       {QStringLiteral("TAMethod"), QStringLiteral("H")},
                                                       {QStringLiteral("TAMethodAA"), QStringLiteral("H")},
                                                       {QStringLiteral("UseDBonus"), false},
                                                       {QStringLiteral("UseJNBonus"), false}},
                                                      values));
}

QString ResultsMeet::document(const QString &fileName) const
{
    QFile file(m_folder + u'/' + fileName);
    // A document that was never written comes back as an empty string, not as a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The text is read as Latin-1, the same encoding expectGolden uses to write golden files, so
    // the comparison is like for like.
    return QString::fromLatin1(file.readAll());
}

QStringList ResultsMeet::files() const
{
    // Only files are listed, sorted by name, so the list has the same order on every run.
    return QDir(m_folder).entryList(QDir::Files, QDir::Name);
}

void expectGolden(const QString &actual, const QString &name)
{
    const QString path = QStringLiteral(CASTELLINK_SOURCE_DIR "/tests/results/golden/") + name;
    // Only the exact value 1 switches to rewriting. When the variable is unset or not a number,
    // the value is 0 and the file is compared instead.
    if (qEnvironmentVariableIntValue("CASTELLINK_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(CASTELLINK_SOURCE_DIR "/tests/results/golden"));
        QFile out(path);
        // A failed open ends this function before anything is written. The calling test still goes
        // on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toLatin1());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no golden file " << path.toStdString();
    // Both sides are compared as std::string so that gtest prints the two full texts when they
    // differ.
    EXPECT_EQ(actual.toStdString(), QString::fromLatin1(file.readAll()).toStdString()) << name.toStdString();
}

} // namespace castellink::test
