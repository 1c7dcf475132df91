#include "support/meet_fixture.h"

#include "data/database_target.h"
#include "data/schema.h"
#include "support/test_environment.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace castellink::test {

Row merged(Row defaults, const Row &overrides)
{
    for (const auto &[column, value] : overrides) {
        auto it = std::find_if(defaults.begin(), defaults.end(), [&](const auto &pair) {
            return pair.first.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (it == defaults.end())
            defaults.emplace_back(column, value);
        else
            it->second = value;
    }
    return defaults;
}

void insertRow(const data::Database &db, const QString &table, const Row &row)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto &[column, value] : row) {
        columns << u'"' + column + u'"';
        marks << QStringLiteral("?");
        values << value;
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u", "), marks.join(u", ")), values);
}

MeetFixture::MeetFixture()
    : m_path(temporaryFolder() + QStringLiteral("/meet.db"))
{
    QFile created(m_path);   // a meet file must exist before it is opened
    created.open(QIODevice::WriteOnly);
    created.close();
    data::DatabaseTarget target;
    target.engine = data::Engine::Sqlite;
    target.filePath = m_path;
    m_db = std::make_unique<data::Database>(target);
    data::createMeetSchema(*m_db);
}

void MeetFixture::addMeet(int meetId, const Row &values) const
{
    insert(QStringLiteral("Meets"),
           merged({{QStringLiteral("MeetID"), meetId},
                   {QStringLiteral("Name"), QStringLiteral("Meet %1").arg(meetId)},
                   {QStringLiteral("MeetCode"), QStringLiteral("M%1").arg(meetId)},
                   {QStringLiteral("Start_Date"), QDate(2015, 3, 6)},
                   {QStringLiteral("End_Date"), QDate(2015, 3, 6)},
                   {QStringLiteral("UseAgeDiv"), false},
                   {QStringLiteral("Num_Judges"), 4},
                   {QStringLiteral("ScoreMethod"), 1},
                   {QStringLiteral("Comp1"), false},
                   {QStringLiteral("Comp2"), false},
                   {QStringLiteral("Comp3"), false},
                   {QStringLiteral("Comp4"), false},
                   {QStringLiteral("InternationalStyle"), false},
                   {QStringLiteral("UseDBonus"), false},
                   {QStringLiteral("UseJNBonus"), false}},
                  values));
}

void MeetFixture::addHost(const QString &tieBreak, bool averageAll, int lastMeet) const
{
    insert(QStringLiteral("Host"), {{QStringLiteral("LastMeet"), lastMeet},
                                    {QStringLiteral("AverageAll"), averageAll},
                                    {QStringLiteral("TieBreak"), tieBreak}});
}

void MeetFixture::addDisciplines(double highScoreLimit, int ncaaScores) const
{
    const QStringList women{QStringLiteral("Vault"), QStringLiteral("Bars"), QStringLiteral("Beam"),
                            QStringLiteral("Floor"), QString(), QString()};
    const QStringList men{QStringLiteral("Floor"), QStringLiteral("Pommel"), QStringLiteral("Rings"),
                          QStringLiteral("Vault"), QStringLiteral("PBars"), QStringLiteral("HBar")};
    for (int eventId : {1, 2}) {
        Row row{{QStringLiteral("EventID"), eventId},
                {QStringLiteral("Group"), eventId == 1 ? QStringLiteral("Women") : QStringLiteral("Men")},
                {QStringLiteral("NumEvents"), eventId == 1 ? 4 : 6},
                {QStringLiteral("TwoScore"), eventId == 1 ? 1 : 4},
                {QStringLiteral("HighScoreLimit"), highScoreLimit},
                {QStringLiteral("LowScoreLimit"), 0.0},
                {QStringLiteral("NCAAScores"), ncaaScores}};
        for (int n = 1; n <= 6; ++n)
            row.emplace_back(QStringLiteral("Event%1").arg(n), (eventId == 1 ? women : men).at(n - 1));
        insert(QStringLiteral("Events"), row);
    }
}

void MeetFixture::addGymnast(int meetId, int num, const Row &values) const
{
    insert(QStringLiteral("Gymnasts"),
           merged({{QStringLiteral("MeetID"), meetId},
                   {QStringLiteral("Num"), num},
                   {QStringLiteral("First_Name"), QStringLiteral("First%1").arg(num)},
                   {QStringLiteral("Last_Name"), QStringLiteral("Last%1").arg(num)},
                   {QStringLiteral("Level"), QStringLiteral("4")},
                   {QStringLiteral("Events"), 1},
                   {QStringLiteral("Session"), QStringLiteral("1")},
                   {QStringLiteral("Gym"), 1},
                   {QStringLiteral("Scratched"), false},
                   {QStringLiteral("USCitizen"), true},
                   {QStringLiteral("AAFlag"), true}},
                  values));
}

void MeetFixture::addGym(int gymId, const QString &shortName, const QString &officialName) const
{
    insert(QStringLiteral("Gyms"), {{QStringLiteral("GymID"), gymId},
                                    {QStringLiteral("Short Name"), shortName},
                                    {QStringLiteral("Official Name"), officialName}});
}

} // namespace castellink::test
