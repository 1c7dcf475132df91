/*
 * Tests isValidIPAddress, and ServerTable, an editable view sorted by name over the ServerRegistry
 * list that is stored under Servers/ in the product settings. The table loads from the registry
 * with a preferred current name. It moves between the Browse, Edit and Insert states through
 * setField, append, post, cancel, remove and setCurrentRow, and writes to the registry only when a
 * post succeeds or a row is removed. A refused post returns a PostResult with a title, a text and
 * the field to focus. Each fixture test starts from cleared user settings and reads the stored
 * layout back through a plain QSettings on the product key.
 */
#include "data/server_table.h"

#include "support/test_environment.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace castellink;
using data::RegisteredServer;
using data::ServerTable;

namespace {

// The scoring product's own view of its key: plain strings under the same paths.
QSettings productKey()
{
    // Native format and user scope, read as plain strings, so a check sees the values as a program
    // reading this key directly would.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevantis"), QStringLiteral("Kestrove"));
}

class ServerTableTest : public ::testing::Test {
protected:
    // Clearing first means the registry and the table start empty, whatever earlier tests or the
    // machine left behind.
    void SetUp() override { test::clearUserSettings(); }

    // seed writes straight through the registry and bypasses the table, so tests must call
    // loadServers afterwards to see the servers. A current name is stored only when one is given.
    void seed(const QList<RegisteredServer> &servers, const QString &current = {})
    {
        registry.setServers(servers);
        if (!current.isEmpty())
            registry.setCurrentServerName(current);
    }

    // Members are constructed in declaration order: store, then the registry that refers to it,
    // then the table that refers to the registry. Reordering them would hand over an object not
    // yet built.
    data::SettingsStore store = data::SettingsStore::product();
    data::ServerRegistry registry{store};
    ServerTable table{registry};
};

// The fields are name, IP, host and location, matching the four keys written per server. kMain has
// only an IP and kBackup only a host.
const RegisteredServer kMain{QStringLiteral("Main"), QStringLiteral("10.0.0.1"), {}, QStringLiteral("LAN / WAN")};
const RegisteredServer kBackup{QStringLiteral("Backup"), {}, QStringLiteral("scorer2"), QStringLiteral("Remote")};

} // namespace

TEST(IsValidIPAddress, AcceptsOnlyFourDottedGroupsUpTo255)
{
    // A valid address has exactly four groups of digits, each at most 255, and leading zeros pass.
    // Empty groups, signs, trailing spaces, a port, letters and a fifth group all fail, and so
    // does a group such as "1000" or "2555" that is too long.
    const std::vector<std::pair<const char *, bool>> cases{
        {"10.0.0.1", true},         {"0.0.0.0", true},          {"255.255.255.255", true},
        {"192.168.001.020", true},  {"127.0.0.1", true},        {"10.0.0.256", false},
        {"10.0.0.", false},         {".10.0.0.1", false},       {"10..0.1", false},
        {"10.0.0", false},          {"", false},                {"1.2.3.4.5", false},
        {"a.b.c.d", false},         {"10.0.0.1 ", false},       {"1000.0.0.1", false},
        {"10.0.0.-1", false},       {"192.168.100.1000", false}, {"255.255.255.2555", false},
        {"10.0.0.1:5432", false},   {"scorer", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(data::isValidIPAddress(QString::fromLatin1(text)), valid) << text;
}

// The name is matched after trimming both sides and ignoring case, even against the stored "  Gym
// Hall ". "Mains" fails, so the whole name must match, not a prefix.
TEST_F(ServerTableTest, ServerNameExistsReadsTheStoredListIgnoringCaseAndBlanks)
{
    seed({kMain, {QStringLiteral("  Gym Hall "), QStringLiteral("10.0.0.9"), {}, {}}});
    EXPECT_TRUE(data::serverNameExists(registry, QStringLiteral("MAIN")));
    EXPECT_TRUE(data::serverNameExists(registry, QStringLiteral(" main ")));
    EXPECT_TRUE(data::serverNameExists(registry, QStringLiteral("gym hall")));
    EXPECT_FALSE(data::serverNameExists(registry, QStringLiteral("Mains")));
}

// Raw keys are written the way another program might leave them. Server2 has a name of blanks only
// and is dropped even though it has an IP; Server3 has only a host. NumServers says 3 but two
// records load, with names and IPs trimmed.
TEST_F(ServerTableTest, LoadTrimsSkipsNamelessEntriesAndSortsByName)
{
    store.setInteger(QStringLiteral("Servers/NumServers"), 3);
    store.setText(QStringLiteral("Servers/Server1/Name"), QStringLiteral(" zeta "));
    store.setText(QStringLiteral("Servers/Server1/IP"), QStringLiteral(" 10.0.0.5 "));
    store.setText(QStringLiteral("Servers/Server2/Name"), QStringLiteral("   "));
    store.setText(QStringLiteral("Servers/Server2/IP"), QStringLiteral("10.0.0.6"));
    store.setText(QStringLiteral("Servers/Server3/Name"), QStringLiteral("Alpha"));
    store.setText(QStringLiteral("Servers/Server3/Host"), QStringLiteral("alpha.local"));
    table.loadServers({});
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.records().at(0).name, QStringLiteral("Alpha"));
    EXPECT_EQ(table.records().at(1), (RegisteredServer{QStringLiteral("zeta"), QStringLiteral("10.0.0.5"), {}, {}}));
    EXPECT_EQ(table.state(), ServerTable::State::Browse);
}

// "MAIN" selects Main ignoring case. An unknown name falls back to row 0, which after sorting is
// Backup, and an empty list gives row -1.
TEST_F(ServerTableTest, CurrentServerIsSelectedIgnoringCaseOrElseTheFirst)
{
    seed({kMain, kBackup});
    table.loadServers(QStringLiteral("MAIN"));
    EXPECT_EQ(table.current().name, QStringLiteral("Main"));
    table.loadServers(QStringLiteral("Gone"));
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(table.current().name, QStringLiteral("Backup"));
    seed({});
    table.loadServers(QStringLiteral("Main"));
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(ServerTableTest, DuplicateNamesAreRefusedWhateverTheCase)
{
    seed({kMain});
    table.loadServers({});
    // Each spelling is appended as a new record and refused on post. The table stays in Insert so
    // the name can be corrected, and cancel drops the record before the next try, so the registry
    // keeps only Main.
    for (const QString &name : {QStringLiteral("Main"), QStringLiteral("MAIN"), QStringLiteral(" main ")}) {
        ASSERT_TRUE(table.append({name, QStringLiteral("10.0.0.2"), {}, {}}).ok());
        const data::PostResult result = table.post();
        EXPECT_EQ(result.title, QStringLiteral("Duplicate Warning")) << name.toStdString();
        EXPECT_EQ(result.text,
                  QStringLiteral("A server with that name has already been entered.  Please choose a different name."));
        EXPECT_EQ(result.focus, data::PostResult::Field::Name);
        EXPECT_EQ(table.state(), ServerTable::State::Insert);
        table.cancel();
    }
    EXPECT_EQ(registry.servers(), QList<RegisteredServer>{kMain});
}

TEST_F(ServerTableTest, RenamingToTheSameNameInOtherCaseIsAccepted)
{
    seed({kMain, kBackup});
    table.loadServers(QStringLiteral("Main"));
    // Editing the current record keeps the name it had when the edit began, so renaming it to
    // itself in another case is not a duplicate. The post replaces the entry, and the registry's
    // case-sensitive find no longer sees "Main".
    table.setField(ServerTable::Field::Name, QStringLiteral("MAIN"));
    EXPECT_EQ(table.nameBeforeEdit(), QStringLiteral("Main"));
    ASSERT_TRUE(table.post().ok());
    EXPECT_EQ(registry.find(QStringLiteral("MAIN"))->ip, QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(registry.find(QStringLiteral("Main")));
    // Renaming onto another server is still refused.
    table.setField(ServerTable::Field::Name, QStringLiteral("backup"));
    EXPECT_EQ(table.post().title, QStringLiteral("Duplicate Warning"));
}

TEST_F(ServerTableTest, ValidationTextsAreCollected)
{
    table.loadServers({});
    ASSERT_TRUE(table.append().ok());
    // An empty appended record fails both checks, and the messages are joined with a carriage
    // return. Once the name is set, only the IP-or-host message remains, and nothing reaches the
    // registry while the post is refused.
    data::PostResult result = table.post();
    EXPECT_EQ(result.title, QStringLiteral("Validation Error"));
    EXPECT_EQ(result.text, QStringLiteral("You must enter a name for this server.\rYou must enter an IP Address or "
                                          "Hostname for this server."));
    table.setField(ServerTable::Field::Name, QStringLiteral("Main"));
    result = table.post();
    EXPECT_EQ(result.text, QStringLiteral("You must enter an IP Address or Hostname for this server."));
    EXPECT_EQ(table.state(), ServerTable::State::Insert);
    EXPECT_EQ(registry.servers().size(), 0);
}

TEST_F(ServerTableTest, AnInvalidIPAddressIsNotPosted)
{
    table.loadServers({});
    // Each bad IP is refused with the focus on the IP field even though a host is also filled in,
    // so a host does not excuse an invalid IP. The NumServers key is never created.
    for (const QString &ip : {QStringLiteral("10.0.0.256"), QStringLiteral("10.0.0."), QStringLiteral(".10.0.0.1")}) {
        table.append({QStringLiteral("Main"), ip, QStringLiteral("scorer"), {}});
        const data::PostResult result = table.post();
        EXPECT_EQ(result.text, QStringLiteral("Invalid IP Address")) << ip.toStdString();
        EXPECT_EQ(result.focus, data::PostResult::Field::IP);
        table.cancel();
    }
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(store.contains(QStringLiteral("Servers/NumServers")));
}

TEST_F(ServerTableTest, TypingIntoAnEmptyTableStartsANewRecord)
{
    table.loadServers({});
    EXPECT_TRUE(table.isEmpty());
    // setField on an empty table starts an insert by itself. A host alone, here a file path,
    // satisfies the IP-or-host rule.
    table.setField(ServerTable::Field::Name, QStringLiteral("Meet file"));
    EXPECT_EQ(table.state(), ServerTable::State::Insert);
    EXPECT_FALSE(table.isEmpty());
    table.setField(ServerTable::Field::Host, QStringLiteral("/srv/meets/state.sqlite"));
    ASSERT_TRUE(table.post().ok());
    EXPECT_EQ(registry.servers(),
              (QList<RegisteredServer>{{QStringLiteral("Meet file"), {}, QStringLiteral("/srv/meets/state.sqlite"), {}}}));
}

TEST_F(ServerTableTest, DeletingTheLastServerWritesZero)
{
    seed({kMain});
    table.loadServers({});
    // remove writes at once, without post. The last removal leaves NumServers at "0" and deletes
    // the Server1 group rather than removing the count.
    table.remove();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.currentRow(), -1);
    QSettings product = productKey();
    EXPECT_EQ(product.value(QStringLiteral("Servers/NumServers")).toString(), QStringLiteral("0"));
    EXPECT_FALSE(product.contains(QStringLiteral("Servers/Server1/Name")));
}

TEST_F(ServerTableTest, MovingAwayPostsTheEditAndARefusalKeepsTheRecord)
{
    seed({kMain, kBackup});
    table.loadServers(QStringLiteral("Main"));
    // setCurrentRow first posts the pending rename, then lands on the row it was asked for, which
    // was Backup before the re-sort.
    table.setField(ServerTable::Field::Name, QStringLiteral("Aardvark"));
    // "Aardvark" sorts first: the target row is found again by name after the re-sort.
    ASSERT_TRUE(table.setCurrentRow(0).ok());
    EXPECT_EQ(table.current().name, QStringLiteral("Backup"));
    EXPECT_TRUE(registry.find(QStringLiteral("Aardvark")));

    // Backup has no IP, so clearing its host makes it invalid. Moving away then returns the
    // refusal and leaves the table in Edit on Backup.
    table.setField(ServerTable::Field::Host, {});
    const data::PostResult refused = table.setCurrentRow(0);
    EXPECT_EQ(refused.title, QStringLiteral("Validation Error"));
    EXPECT_EQ(table.state(), ServerTable::State::Edit);
    EXPECT_EQ(table.current().name, QStringLiteral("Backup"));
}

TEST_F(ServerTableTest, TheWrittenFormIsTheProductsForm)
{
    seed({{QStringLiteral("Old1"), QStringLiteral("10.0.0.1"), {}, {}}, {QStringLiteral("Old2"), QStringLiteral("10.0.0.2"), {}, {}},
          {QStringLiteral("Old3"), QStringLiteral("10.0.0.3"), {}, {}}},
         QStringLiteral("Old1"));
    table.loadServers(QStringLiteral("Old1"));
    // The two removes take Old1 and then Old2, since Old3 is what remains. With the two new
    // records the list is written sorted, Arena, Gym, Old3, as Server1 to Server3.
    table.remove();
    table.remove();
    table.append({QStringLiteral("Gym"), {}, QStringLiteral("scorer.local:5433"), QStringLiteral("Remote")});
    ASSERT_TRUE(table.post().ok());
    table.append({QStringLiteral("Arena"), QStringLiteral("192.168.1.20"), {}, QStringLiteral("LAN / WAN")});
    ASSERT_TRUE(table.post().ok());

    QSettings product = productKey();
    product.beginGroup(QStringLiteral("Servers"));
    EXPECT_EQ(product.value(QStringLiteral("NumServers")).toString(), QStringLiteral("3"));
    EXPECT_EQ(product.childGroups(), (QStringList{QStringLiteral("Server1"), QStringLiteral("Server2"), QStringLiteral("Server3")}));
    const QStringList expected[] = {
        {QStringLiteral("Arena"), QStringLiteral("192.168.1.20"), {}, QStringLiteral("LAN / WAN")},
        {QStringLiteral("Gym"), {}, QStringLiteral("scorer.local:5433"), QStringLiteral("Remote")},
        {QStringLiteral("Old3"), QStringLiteral("10.0.0.3"), {}, {}},
    };
    for (int n = 1; n <= 3; ++n) {
        product.beginGroup(QStringLiteral("Server%1").arg(n));
        // Every group carries all four keys, empty ones included.
        EXPECT_EQ(product.childKeys(), (QStringList{QStringLiteral("Host"), QStringLiteral("IP"), QStringLiteral("Location"),
                                                    QStringLiteral("Name")}));
        const QStringList values{product.value(QStringLiteral("Name")).toString(), product.value(QStringLiteral("IP")).toString(),
                                 product.value(QStringLiteral("Host")).toString(),
                                 product.value(QStringLiteral("Location")).toString()};
        EXPECT_EQ(values, expected[n - 1]) << n;
        product.endGroup();
    }
    product.endGroup();
    // The server in use is the caller's business, not the list's.
    EXPECT_EQ(product.value(QStringLiteral("KestroveServerName")).toString(), QStringLiteral("Old1"));
}

TEST_F(ServerTableTest, CancelDropsANewRecordAndRestoresAnEdit)
{
    seed({kMain});
    table.loadServers({});
    // setField on a browsed record starts an edit that shows at once. cancel restores the saved
    // values, and append adds a visible row that cancel removes again, so the registry is never
    // touched.
    table.setField(ServerTable::Field::IP, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(table.current().ip, QStringLiteral("10.0.0.9"));
    table.cancel();
    EXPECT_EQ(table.current(), kMain);
    table.append();
    EXPECT_EQ(table.rowCount(), 2);
    table.cancel();
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.current(), kMain);
    EXPECT_EQ(registry.servers(), QList<RegisteredServer>{kMain});
}
