#include "data/sql.h"

#include <gtest/gtest.h>

using namespace castellink::data;

TEST(SqlQuoted, DoublesInnerQuotes)
{
    EXPECT_EQ(sqlQuoted(QStringLiteral("10")), QStringLiteral("'10'"));
    EXPECT_EQ(sqlQuoted(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sqlQuoted(QStringLiteral("1'); drop table Gymnasts; --")),
              QStringLiteral("'1''); drop table Gymnasts; --'"));
}

TEST(EngineSql, LowersQuotedIdentifiersForPostgresOnly)
{
    const struct {
        const char *sql;
        const char *postgres;
    } cases[] = {
        {"select * from Triggers order by MeetID, Triggers.\"TimeStamp\"",
         "select * from Triggers order by MeetID, Triggers.\"timestamp\""},
        {"select gyms.\"Short Name\" from gyms", "select gyms.\"short name\" from gyms"},
        // Literals keep their case, also when they hold a double quote.
        {"where name = 'Say \"Hi\" Club' and \"Group\" = 'A'", "where name = 'Say \"Hi\" Club' and \"group\" = 'A'"},
        {"where last_name = 'O''Brien' and \"X\" = 1", "where last_name = 'O''Brien' and \"x\" = 1"},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(engineSql(sql, Engine::PostgreSql), QString::fromUtf8(c.postgres)) << c.sql;
        EXPECT_EQ(engineSql(sql, Engine::Sqlite), sql);
    }
}

TEST(DatabaseTarget, ParsesEveryForm)
{
    const DatabaseTarget file = DatabaseTarget::parse(QStringLiteral("sqlite:/tmp/m.sqlite"));
    EXPECT_EQ(file.engine, Engine::Sqlite);
    EXPECT_EQ(file.filePath, QStringLiteral("/tmp/m.sqlite"));
    EXPECT_EQ(DatabaseTarget::parse(QStringLiteral("meets/day1.db")).engine, Engine::Sqlite);

    const DatabaseTarget url = DatabaseTarget::parse(QStringLiteral("postgresql://judge:secret@10.0.0.5:5433/Kestrove"));
    EXPECT_EQ(url.engine, Engine::PostgreSql);
    EXPECT_EQ(url.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(url.port, 5433);
    EXPECT_EQ(url.user, QStringLiteral("judge"));
    EXPECT_EQ(url.databaseName, QStringLiteral("Kestrove"));
    EXPECT_FALSE(url.displayName().contains(QStringLiteral("secret")));

    const DatabaseTarget host = DatabaseTarget::fromAddress(QStringLiteral(" scoring-pc:6543 "));
    EXPECT_EQ(host.engine, Engine::PostgreSql);
    EXPECT_EQ(host.host, QStringLiteral("scoring-pc"));
    EXPECT_EQ(host.port, 6543);
    const DatabaseTarget plain = DatabaseTarget::fromAddress(QStringLiteral("192.168.1.20"));
    EXPECT_EQ(plain.host, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(plain.port, 0);
}
