/*
 * Tests how ProgramSettings is loaded and saved, the Deko unit list, registered servers written in
 * the product's layout, and the move of the upload password from plain settings into a
 * SecretStore. ProgramSettings::load reads a SettingsStore into typed fields, keeping the default
 * wherever a value cannot be read as its type, and save writes the fields back. loadUploadPassword
 * and saveUploadPassword work through any SecretStore. KeptSecrets keeps its values in a
 * MemorySecretStore but reports itself persistent, so the migration path runs without a system
 * keychain.
 */
#include "data/program_settings.h"
#include "data/secret_store.h"
#include "data/server_registry.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

using namespace castellink::data;

class SettingsTest : public ::testing::Test {
protected:
    // Clearing before and after keeps tests from seeing each other's values and from leaving any
    // behind.
    void SetUp() override { castellink::test::clearUserSettings(); }
    void TearDown() override { castellink::test::clearUserSettings(); }
};

TEST_F(SettingsTest, FirstRunGivesTheDefaults)
{
    const ProgramSettings s = ProgramSettings::load(SettingsStore::program());
    // The interval is kept as text, "300", and resultsIntervalSeconds turns it into 300 seconds.
    // SFTP is on, FTP and passive are off, and there are no Deko units.
    EXPECT_EQ(s.interval, QStringLiteral("300"));
    EXPECT_EQ(resultsIntervalSeconds(s.interval), 300);
    EXPECT_TRUE(s.fileSuffix.isEmpty());
    EXPECT_EQ(s.folder, QStringLiteral("./"));
    EXPECT_EQ(s.uri, QStringLiteral("/"));
    EXPECT_TRUE(s.useSftp);
    EXPECT_FALSE(s.useFtp);
    EXPECT_FALSE(s.passive);
    EXPECT_TRUE(s.dekoUnits.empty());
}

TEST_F(SettingsTest, ValuesOfTheWrongKindReadAsTheirDefault)
{
    SettingsStore store = SettingsStore::program();
    // "maybe" is not a boolean, so useSftp keeps its default of true, while "1" reads as true for
    // passive. A count of "two" gives no units, and unparsable interval text gives 300.
    store.setText(QStringLiteral("UseSFTP"), QStringLiteral("maybe"));
    store.setText(QStringLiteral("Passive"), QStringLiteral("1"));
    store.setText(QStringLiteral("Servers/NumServers"), QStringLiteral("two"));
    const ProgramSettings s = ProgramSettings::load(store);
    EXPECT_TRUE(s.useSftp);
    EXPECT_TRUE(s.passive);
    EXPECT_TRUE(s.dekoUnits.empty());
    EXPECT_EQ(resultsIntervalSeconds(QStringLiteral("soon")), 300);
}

TEST_F(SettingsTest, DekoListDropsEmptyAddressesAndReadsBadPortsAsZero)
{
    SettingsStore store = SettingsStore::program();
    // The IP is trimmed and the entry with an empty IP is dropped. The port "http" reads as 0,
    // Checked "1" reads as true, and a missing Checked reads as false. lineText joins IP and port
    // with " - ".
    store.setText(QStringLiteral("Servers/NumServers"), QStringLiteral("3"));
    store.setText(QStringLiteral("Servers/Server1/IP"), QStringLiteral(" 192.168.1.20 "));
    store.setText(QStringLiteral("Servers/Server1/Port"), QStringLiteral("80"));
    store.setText(QStringLiteral("Servers/Server1/Checked"), QStringLiteral("1"));
    store.setText(QStringLiteral("Servers/Server2/IP"), QString());
    store.setText(QStringLiteral("Servers/Server3/IP"), QStringLiteral("10.0.0.7"));
    store.setText(QStringLiteral("Servers/Server3/Port"), QStringLiteral("http"));
    ProgramSettings s = ProgramSettings::load(store);
    ASSERT_EQ(s.dekoUnits.size(), 2u);
    EXPECT_EQ(s.dekoUnits[0], (DekoUnit{QStringLiteral("192.168.1.20"), 80, true}));
    EXPECT_EQ(s.dekoUnits[1].lineText(), QStringLiteral("10.0.0.7 - 0"));
    EXPECT_FALSE(s.dekoUnits[1].checked);

    // Written back, the dropped entry is gone and the order kept.
    s.save(store);
    EXPECT_EQ(store.text(QStringLiteral("Servers/NumServers")), QStringLiteral("2"));
    EXPECT_EQ(store.text(QStringLiteral("Servers/Server2/IP")), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(store.text(QStringLiteral("Servers/Server1/Checked")), QStringLiteral("1"));
    EXPECT_FALSE(store.contains(QStringLiteral("Servers/Server3/IP")));
}

TEST(DekoUnitLine, SplitsAtTheFirstSeparator)
{
    // The second argument sets checked. Text without a separator becomes the whole IP. In "a - 1 -
    // 2" the port text after the first split is "1 - 2", which does not parse and reads as 0.
    EXPECT_EQ(DekoUnit::fromLineText(QStringLiteral("10.0.0.1 - 8080"), true), (DekoUnit{QStringLiteral("10.0.0.1"), 8080, true}));
    EXPECT_EQ(DekoUnit::fromLineText(QStringLiteral("deko-a - x"), false).port, 0);
    EXPECT_EQ(DekoUnit::fromLineText(QStringLiteral("a - 1 - 2"), false).port, 0);
    EXPECT_EQ(DekoUnit::fromLineText(QStringLiteral("noport"), false).ip, QStringLiteral("noport"));
}

TEST_F(SettingsTest, RegisteredServersRoundTripInTheProductsForm)
{
    SettingsStore product = SettingsStore::product();
    ServerRegistry registry(product);
    // The count is stored as text, with one group per server. find is case-sensitive, and an empty
    // list writes "0" and removes the groups.
    registry.setServers({{QStringLiteral("Main"), QStringLiteral("10.0.0.2"), QStringLiteral("scorer"), QStringLiteral("LAN / WAN")},
                         {QStringLiteral("Laptop"), QString(), QStringLiteral("/meets/day1.sqlite"), QStringLiteral("Local PC")}});
    EXPECT_EQ(product.text(QStringLiteral("Servers/NumServers")), QStringLiteral("2"));
    EXPECT_EQ(product.text(QStringLiteral("Servers/Server2/Host")), QStringLiteral("/meets/day1.sqlite"));
    EXPECT_TRUE(registry.find(QStringLiteral("Main")).has_value());
    EXPECT_FALSE(registry.find(QStringLiteral("MAIN")).has_value());
    registry.setServers({});
    EXPECT_EQ(product.text(QStringLiteral("Servers/NumServers")), QStringLiteral("0"));
    EXPECT_FALSE(product.contains(QStringLiteral("Servers/Server1/Name")));
}

namespace {

class KeptSecrets final : public SecretStore {
public:
    std::optional<QString> read(const QString &key) override { return memory.read(key); }
    bool write(const QString &key, const QString &value) override { return memory.write(key, value); }
    void remove(const QString &key) override { memory.remove(key); }
    bool persistent() const override { return true; }
    MemorySecretStore memory;
};

} // namespace

TEST_F(SettingsTest, AClearTextPasswordMovesToTheKeychain)
{
    SettingsStore store = SettingsStore::program();
    store.setText(QStringLiteral("Password"), QStringLiteral("hunter2"));
    KeptSecrets secrets;
    EXPECT_EQ(loadUploadPassword(store, secrets), QStringLiteral("hunter2"));
    EXPECT_FALSE(store.contains(QStringLiteral("Password")));
    EXPECT_EQ(loadUploadPassword(store, secrets), QStringLiteral("hunter2"));

    // Without a keychain the clear value stays where it was rather than being lost.
    store.setText(QStringLiteral("Password"), QStringLiteral("pw"));
    // MemorySecretStore plays the store with no keychain here: the password is still returned and
    // its key stays in the settings.
    MemorySecretStore runOnly;
    EXPECT_EQ(loadUploadPassword(store, runOnly), QStringLiteral("pw"));
    EXPECT_TRUE(store.contains(QStringLiteral("Password")));
}

TEST(Keychain, KeepsTheUploadPassword)
{
    // The test is skipped when no persistent store answers, except under CI=true, where a keychain
    // is expected and its absence fails. Saving an empty password removes the entry.
    const auto secrets = systemSecretStore();
    if (!secrets->persistent()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "no keychain answered under the test session bus";
        GTEST_SKIP() << "no keychain on this session";
    }
    saveUploadPassword(*secrets, QStringLiteral("s3cret"));
    EXPECT_EQ(secrets->read(QStringLiteral("UploadPassword")), QStringLiteral("s3cret"));
    saveUploadPassword(*secrets, QString());
    EXPECT_FALSE(secrets->read(QStringLiteral("UploadPassword")).has_value());
}
