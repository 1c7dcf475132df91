#include "data/sample_meet.h"

#include "data/schema.h"
#include "data/sql.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <array>
#include <cmath>
#include <random>

namespace castellink::data {

namespace {

// Inserts rows into one table through one prepared statement.
class TableWriter {
public:
    TableWriter(const Database &database, const QString &table, const QStringList &columns)
        : m_database(database)
    {
        QStringList quoted;
        QStringList marks;
        for (const QString &column : columns) {
            quoted << (column.contains(u' ') || column == u"Group" ? u'"' + column + u'"' : column);
            marks << QStringLiteral("?");
        }
        m_insert = database.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(table, quoted.join(u", "), marks.join(u", ")));
    }

    void add(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, values.at(i));
        m_database.run(m_insert);
    }

private:
    const Database &m_database;
    QSqlQuery m_insert;
};

// Deterministic draws that do not depend on the standard library's distributions.
class Draw {
public:
    explicit Draw(quint32 seed) : m_engine(seed) {}
    int between(int low, int high) { return low + static_cast<int>(m_engine() % static_cast<quint32>(high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    double tenths(int low, int high) { return between(low, high) / 10.0; }
    template <typename List> const auto &pick(const List &list) { return list[between(0, static_cast<int>(std::size(list)) - 1)]; }

private:
    std::mt19937 m_engine;
};

struct Discipline {
    int eventId;
    QString group;
    std::array<const char *, 6> events;
    int numEvents;
    int twoScore;
    QStringList levels;
};

const Discipline kWomen{1, QStringLiteral("Women"), {"Vault", "Bars", "Beam", "Floor", "", ""}, 4, 1,
                        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                         QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}};
const Discipline kMen{2, QStringLiteral("Men"), {"Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"}, 6, 4,
                      {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                       QStringLiteral("9"), QStringLiteral("10")}};

const char *const kFirstWomen[] = {"Ava", "Mia", "Zoe", "Lily", "Emma", "Chloe", "Sofia", "Nora", "Ella", "Grace",
                                   "Ruby", "Ivy", "Maya", "Leah", "Anna", "Clara", "Hazel", "Iris", "Jade", "Elena"};
const char *const kFirstMen[] = {"Liam", "Noah", "Eli", "Owen", "Jack", "Leo", "Mason", "Lucas", "Ethan", "Caleb",
                                 "Ryan", "Adam", "Max", "Theo", "Isaac", "Jonah", "Miles", "Simon", "Felix", "Ezra"};
const char *const kLast[] = {"Anders", "Bishop", "Carver", "Dalton", "Ellison", "Fischer", "Garcia", "Hughes",
                             "Ibarra", "Jensen", "Keller", "Lindqvist", "Moreno", "Novak", "O'Brien", "Patel",
                             "Quinn", "Reyes", "Sato", "Turner", "Underwood", "Vance", "Walsh", "Young", "Zimmer"};
const char *const kTowns[] = {"Springfield", "Riverton", "Oakdale", "Lakeside", "Fairview", "Maplewood", "Hillcrest"};
const char *const kStates[] = {"OH", "MI", "IN", "IL", "WI", "PA"};

struct Club {
    const char *shortName;
    const char *officialName;
};
const Club kClubs[] = {
    {"Castle", "Castle Gymnastics Academy"},   {"Summit", "Summit Athletic Club"},
    {"Aerial", "Aerial Arts Gymnastics"},      {"Riverside", "Riverside Gym & Cheer"},
    {"Olympia", "Olympia Training Center"},    {"Northstar", "Northstar Gymnastics"},
    {"Flip Zone", "Flip Zone Sports"},         {"Legacy", "Legacy Elite Gymnastics"},
    {"Pinnacle", "Pinnacle Gymnastics Club"},  {"Horizon", "Horizon Acrobatics"},
    {"Keystone", "Keystone Gymnastics"},       {"Evergreen", "Evergreen Gymnastics Center"},
};
constexpr int kClubCount = static_cast<int>(std::size(kClubs));

QString ev(int n, const char *suffix)
{
    return u'E' + QString::number(n) + QString::fromLatin1(suffix);
}

// The score a scoring table keeps for given marks under the second scoring method:
// start value less each judge's deduction, high and low dropped above three marks.
double finalScore(double start, const std::vector<double> &deductions, double limit)
{
    double sum = 0, high = 0, low = 999;
    for (const double d : deductions) {
        const double v = start - d;
        sum += v;
        high = std::max(high, v);
        low = std::min(low, v);
    }
    const auto n = static_cast<double>(deductions.size());
    const double average = deductions.size() > 3 ? (sum - high - low) / (n - 2) : sum / n;
    return std::min(std::floor(average * 1000 + 0.5) / 1000, limit);
}

void writeFixedTables(const Database &db, Draw &draw, int meets)
{
    TableWriter(db, QStringLiteral("DBVersion"), {QStringLiteral("Version")}).add({ExpectedDatabaseVersion});
    TableWriter(db, QStringLiteral("Host"), {QStringLiteral("LastMeet"), QStringLiteral("AverageAll"), QStringLiteral("TieBreak")})
        .add({1, false, QStringLiteral("1")});

    TableWriter meetRows(db, QStringLiteral("Meets"),
                         {QStringLiteral("MeetID"), QStringLiteral("Name"), QStringLiteral("Facility"), QStringLiteral("City"),
                          QStringLiteral("State"), QStringLiteral("Start_Date"), QStringLiteral("End_Date"),
                          QStringLiteral("UseAgeDiv"), QStringLiteral("Num_Judges"), QStringLiteral("ScoreMethod"),
                          QStringLiteral("Comp1"), QStringLiteral("Comp2"), QStringLiteral("Comp3"), QStringLiteral("Comp4"),
                          QStringLiteral("InternationalStyle"), QStringLiteral("GUID"), QStringLiteral("MeetCode"),
                          QStringLiteral("UseDBonus"), QStringLiteral("SanctionOrg"), QStringLiteral("UseJNBonus")});
    const QDate first(2026, 3, 6);
    for (int m = 1; m <= meets; ++m) {
        const QDate day = first.addDays(m - 1);
        meetRows.add({m, QStringLiteral("Castle Cup State Championships Day %1").arg(m), QStringLiteral("Castle Arena"),
                      QStringLiteral("Columbus"), QStringLiteral("OH"), day, day, true, m == 1 ? 2 : 4, 2,
                      true, false, m == 2, false, false,
                      QStringLiteral("{8C1F6B2A-4D3E-4A51-9B7C-00000000000%1}").arg(m),
                      QStringLiteral("CCS%1").arg(m), true, QStringLiteral("USAG"), false});
    }

    TableWriter events(db, QStringLiteral("Events"),
                       {QStringLiteral("EventID"), QStringLiteral("Group"), QStringLiteral("Level_Name"),
                        QStringLiteral("Event1"), QStringLiteral("Event2"), QStringLiteral("Event3"), QStringLiteral("Event4"),
                        QStringLiteral("Event5"), QStringLiteral("Event6"), QStringLiteral("NumEvents"),
                        QStringLiteral("TwoScore"), QStringLiteral("HighScoreLimit"), QStringLiteral("LowScoreLimit"),
                        QStringLiteral("NCAAScores")});
    for (const Discipline *d : {&kWomen, &kMen}) {
        QVariantList row{d->eventId, d->group, QStringLiteral("Level")};
        for (const char *name : d->events)
            row << QString::fromLatin1(name);
        row << d->numEvents << d->twoScore << 10.0 << 0.0 << 5;
        events.add(row);
    }

    TableWriter levels(db, QStringLiteral("Levels"),
                       {QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("TAMethod"),
                        QStringLiteral("TAMethodAA"), QStringLiteral("UseDBonus"), QStringLiteral("UseJNBonus")});
    TableWriter dbonus(db, QStringLiteral("DBonus"),
                       {QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("LevelSort"),
                        QStringLiteral("Base1"), QStringLiteral("Base2"), QStringLiteral("Base3"), QStringLiteral("Base4"),
                        QStringLiteral("Base5"), QStringLiteral("Base6"), QStringLiteral("Factor1"), QStringLiteral("Factor2"),
                        QStringLiteral("Factor3"), QStringLiteral("Factor4"), QStringLiteral("Factor5"),
                        QStringLiteral("Factor6"), QStringLiteral("Curve1"), QStringLiteral("Curve2"),
                        QStringLiteral("Curve3"), QStringLiteral("Curve4"), QStringLiteral("Curve5"), QStringLiteral("Curve6")});
    QStringList jnColumns{QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("LevelSort")};
    for (int k = 1; k <= 4; ++k)
        jnColumns << QStringLiteral("ER%1").arg(k) << QStringLiteral("E%1").arg(k);
    for (int n = 1; n <= 6; ++n)
        for (int k = 1; k <= 4; ++k)
            jnColumns << QStringLiteral("E%1R%2").arg(n).arg(k) << QStringLiteral("E%1D%2").arg(n).arg(k);
    TableWriter jnbonus(db, QStringLiteral("JNBonus"), jnColumns);
    TableWriter ageDate(db, QStringLiteral("AgeDate"),
                        {QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("MeetID"), QStringLiteral("Age_Date")});
    TableWriter ageGroup(db, QStringLiteral("AgeGrp"),
                         {QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("MeetID"), QStringLiteral("AgeID"),
                          QStringLiteral("Name"), QStringLiteral("Low_Age"), QStringLiteral("High_Age"),
                          QStringLiteral("Start_Date"), QStringLiteral("End_Date"), QStringLiteral("Use_Dates")});
    TableWriter sessionAgeGroup(db, QStringLiteral("SessAgeGrp"),
                                {QStringLiteral("EventID"), QStringLiteral("Level"), QStringLiteral("MeetID"),
                                 QStringLiteral("Session"), QStringLiteral("AgeID"), QStringLiteral("Name"),
                                 QStringLiteral("Low_Age"), QStringLiteral("High_Age"), QStringLiteral("Start_Date"),
                                 QStringLiteral("End_Date"), QStringLiteral("Use_Dates")});
    for (const Discipline *d : {&kWomen, &kMen}) {
        for (const QString &level : d->levels) {
            const int number = level.toInt();
            // Upper levels report both vaults apart; the top levels earn the difficulty bonus.
            levels.add({d->eventId, level, number >= 9 ? QStringLiteral("A") : QStringLiteral("H"),
                        number >= 9 ? QStringLiteral("B") : QStringLiteral("H"), number == 10, number == 8});
            QVariantList bonus{d->eventId, level, level.rightJustified(2, u'0')};
            for (int n = 1; n <= 6; ++n)
                bonus << 9.8;
            for (int n = 1; n <= 6; ++n)
                bonus << 1.0;
            for (int n = 1; n <= 6; ++n)
                bonus << 0.5;
            dbonus.add(bonus);
            if (number == 8) {
                QVariantList table{d->eventId, level, level.rightJustified(2, u'0')};
                for (int k = 1; k <= 4; ++k)
                    table << 8.5 + 0.3 * k << 0.05 * k;
                for (int n = 1; n <= 6; ++n)
                    for (int k = 1; k <= 4; ++k)
                        table << 9.6 + 0.1 * k << 0.05 * k;
                jnbonus.add(table);
            }
            for (int m = 1; m <= meets; ++m) {
                ageDate.add({d->eventId, level, m, QDate(2026, 9, 1)});
                const int youngest = 6 + number;
                ageGroup.add({d->eventId, level, m, 1, QStringLiteral("Junior"), 0, youngest + 1, QVariant(), QVariant(), false});
                ageGroup.add({d->eventId, level, m, 2, QStringLiteral("Senior"), youngest + 2, 99, QVariant(), QVariant(), false});
            }
        }
    }
    // Session 1 of level 10 has its own age split by birthday.
    for (int m = 1; m <= meets; ++m) {
        sessionAgeGroup.add({1, QStringLiteral("10"), m, QStringLiteral("1"), 1, QStringLiteral("Early"), 0, 0,
                             QDate(2005, 1, 1), QDate(2009, 12, 31), true});
        sessionAgeGroup.add({1, QStringLiteral("10"), m, QStringLiteral("1"), 2, QStringLiteral("Late"), 0, 0,
                             QDate(2010, 1, 1), QDate(2020, 12, 31), true});
    }

    TableWriter gyms(db, QStringLiteral("Gyms"),
                     {QStringLiteral("GymID"), QStringLiteral("Short Name"), QStringLiteral("Official Name"), QStringLiteral("ClubNum")});
    for (int i = 0; i < kClubCount; ++i)
        gyms.add({i + 1, QString::fromLatin1(kClubs[i].shortName), QString::fromLatin1(kClubs[i].officialName), 41000 + 17 * i});
    TableWriter attend(db, QStringLiteral("Attend"), {QStringLiteral("MeetID"), QStringLiteral("GymID"), QStringLiteral("TeamND")});
    for (int m = 1; m <= meets; ++m)
        for (int gym = 1; gym <= kClubCount; ++gym)
            attend.add({m, gym, gym % 5 == 0 ? draw.tenths(1, 5) : 0.0});
}

struct SessionPlan {
    QString session;
    int rotationId;
    const Discipline *discipline;
};

} // namespace

void writeSampleMeet(const Database &db, const SampleMeetOptions &options)
{
    Draw draw(options.seed);
    constexpr int meets = 2;
    db.transaction();
    writeFixedTables(db, draw, meets);

    // Rotation plans: the Olympic order, and one with byes for smaller women's squads.
    TableWriter rotations(db, QStringLiteral("Rotations"),
                          {QStringLiteral("RotationID"), QStringLiteral("EventID"), QStringLiteral("Name"),
                           QStringLiteral("NumSquads"), QStringLiteral("NumByes"), QStringLiteral("Squad1"),
                           QStringLiteral("Squad2"), QStringLiteral("Squad3"), QStringLiteral("Squad4"), QStringLiteral("Squad5"),
                           QStringLiteral("Squad6"), QStringLiteral("Squad7"), QStringLiteral("Squad8"), QStringLiteral("Squad9")});
    rotations.add({1, 1, QStringLiteral("Women 4 squads"), 4, 0, QStringLiteral("1234"), QStringLiteral("2341"),
                   QStringLiteral("3412"), QStringLiteral("4123"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    rotations.add({2, 1, QStringLiteral("Women 6 squads with byes"), 6, 2, QStringLiteral("102030"), QStringLiteral("010203"),
                   QStringLiteral("201030"), QStringLiteral("020103"), QStringLiteral("300102"), QStringLiteral("403010"),
                   QVariant(), QVariant(), QVariant()});
    rotations.add({3, 2, QStringLiteral("Men 6 squads"), 6, 0, QStringLiteral("123456"), QStringLiteral("234561"),
                   QStringLiteral("345612"), QStringLiteral("456123"), QStringLiteral("561234"), QStringLiteral("612345"),
                   QVariant(), QVariant(), QVariant()});

    // Sessions of about 80 gymnasts; women first, then men, numbered as the scoring table does.
    const int womenCount = (options.gymnasts * 3 + 2) / 5;
    const int menCount = options.gymnasts - womenCount;
    const int womenSessions = std::max(1, (womenCount + 79) / 80);
    const int menSessions = std::max(1, (menCount + 79) / 80);
    std::vector<SessionPlan> plans;
    for (int s = 0; s < womenSessions; ++s)
        plans.push_back({QString::number(s + 1), s % 2 == 0 ? 1 : 2, &kWomen});
    for (int s = 0; s < menSessions; ++s)
        plans.push_back({QString::number(womenSessions + s + 1), 3, &kMen});
    TableWriter sessions(db, QStringLiteral("Sessions"), {QStringLiteral("MeetID"), QStringLiteral("Session"), QStringLiteral("RotationID")});
    for (int m = 1; m <= meets; ++m)
        for (const SessionPlan &plan : plans)
            sessions.add({m, plan.session, plan.rotationId});

    QStringList columns{QStringLiteral("MeetID"), QStringLiteral("Num"), QStringLiteral("First_Name"), QStringLiteral("Last_Name"),
                        QStringLiteral("Level"), QStringLiteral("Events"), QStringLiteral("Session"), QStringLiteral("Squad"),
                        QStringLiteral("Gym"), QStringLiteral("Team1"), QStringLiteral("Team2"), QStringLiteral("Team3"),
                        QStringLiteral("Scratched"), QStringLiteral("Birthday"), QStringLiteral("USAG"),
                        QStringLiteral("USCitizen"), QStringLiteral("Country"), QStringLiteral("Hometown"), QStringLiteral("State"),
                        QStringLiteral("AA"), QStringLiteral("AAFlag"), QStringLiteral("AAAdj"), QStringLiteral("E7AAFinal")};
    for (int n = 1; n <= 7; ++n) {
        for (int j = 1; j <= 7; ++j)
            columns << ev(n, "S") + QString::number(j);
        for (const char *suffix : {"Start", "BScore", "Adj", "DBonus", "EBonus", "Final", "Flag", "Order", "Status"})
            columns << ev(n, suffix);
    }
    TableWriter gymnasts(db, QStringLiteral("Gymnasts"), columns);

    // The same competitors on both days: identity drawn once, scores drawn per day.
    struct Entrant {
        int num;
        QString first, last, level, session, squad, team1, country, town, state, usag;
        const Discipline *discipline;
        int gym;
        bool scratched, citizen;
        QDate birthday;
    };
    std::vector<Entrant> entrants;
    // Men are numbered from 5001, or from the next thousand when the women would reach that far.
    const int menBase = std::max(5000, (100 + womenCount) / 1000 * 1000 + 1000);
    for (int i = 0; i < options.gymnasts; ++i) {
        const bool woman = i < womenCount;
        const int indexInDiscipline = woman ? i : i - womenCount;
        const int sessionIndex = woman ? indexInDiscipline / 80 : womenSessions + indexInDiscipline / 80;
        const SessionPlan &plan = plans[static_cast<size_t>(std::min<int>(sessionIndex, static_cast<int>(plans.size()) - 1))];
        Entrant e;
        e.discipline = woman ? &kWomen : &kMen;
        e.num = (woman ? 100 : menBase) + indexInDiscipline + 1;
        e.first = QString::fromLatin1(woman ? draw.pick(kFirstWomen) : draw.pick(kFirstMen));
        e.last = QString::fromLatin1(draw.pick(kLast));
        const int levelCount = static_cast<int>(e.discipline->levels.size());
        e.level = e.discipline->levels.at(indexInDiscipline * levelCount / std::max(1, woman ? womenCount : menCount));
        e.session = plan.session;
        const int squadCount = plan.rotationId == 1 ? 4 : 6;
        e.squad = QString(QChar(u'A' + draw.between(0, squadCount - 1)));
        e.gym = draw.between(1, kClubCount);
        e.team1 = draw.chance(85) ? QStringLiteral("A") : QString();
        e.scratched = draw.chance(3);
        e.citizen = !draw.chance(4);
        e.country = e.citizen ? QStringLiteral("USA") : QString::fromLatin1(draw.pick(std::array{"CAN", "MEX", "GBR", "JPN"}));
        e.town = QString::fromLatin1(draw.pick(kTowns));
        e.state = QString::fromLatin1(draw.pick(kStates));
        e.usag = QString::number(100000 + e.num * 7);
        e.birthday = QDate(2018 - e.level.toInt() - draw.between(0, 3), draw.between(1, 12), draw.between(1, 28));
        entrants.push_back(e);
    }

    for (int m = 1; m <= meets; ++m) {
        const int judges = m == 1 ? 2 : 4;
        for (const Entrant &e : entrants) {
            const Discipline &d = *e.discipline;
            QVariantList row{m, e.num, e.first, e.last, e.level, d.eventId, e.session, e.squad, e.gym, e.team1,
                             QString(), QString(), e.scratched, e.birthday, e.usag, e.citizen, e.country, e.town,
                             e.state};
            const bool allAround = !e.scratched && draw.chance(95);
            const int levelNumber = e.level.toInt();
            double total = 0;
            QVariantList families;
            double twoScoreFinal = 0;
            for (int n = 1; n <= 7; ++n) {
                const bool secondVault = n == 7;
                const bool performs = !e.scratched && n <= d.numEvents ? draw.chance(97)
                                                                       : secondVault && !e.scratched && levelNumber >= 9 && draw.chance(40);
                if (!performs) {
                    for (int j = 0; j < 7 + 6; ++j)
                        families << QVariant();
                    families << false << QVariant() << QString();
                    continue;
                }
                const double start = std::min(10.0, 8.8 + 0.1 * levelNumber + draw.tenths(0, 4) - 0.2);
                std::vector<double> deductions;
                for (int j = 1; j <= 7; ++j) {
                    if (j <= judges) {
                        const double deduction = draw.between(3, 25) / 20.0;
                        deductions.push_back(deduction);
                        families << deduction;
                    } else {
                        families << QVariant();
                    }
                }
                const double adj = draw.chance(5) ? -0.1 : 0.0;
                const double score = std::max(0.0, std::round((finalScore(start, deductions, 10.0) + adj) * 1000) / 1000);
                families << start << 10.0 - (start - score) << adj << 0.0 << 0.0 << score << (n <= d.numEvents)
                         << draw.between(1, 40) << (secondVault ? QStringLiteral("Div %1").arg(draw.between(1, 3)) : QString());
                if (n <= d.numEvents)
                    total += score;
                if (n == d.twoScore)
                    twoScoreFinal = score;
            }
            const double aa = std::round(total * 1000) / 1000;
            row << (e.scratched ? QVariant() : QVariant(aa)) << allAround << 0.0 << twoScoreFinal << families;
            gymnasts.add(row);
        }
    }
    db.commit();
}

void createSampleMeet(const DatabaseTarget &target, const SampleMeetOptions &options)
{
    if (target.engine == Engine::Sqlite) {
        QFile::remove(target.filePath);
        QFile created(target.filePath);
        if (!created.open(QIODevice::WriteOnly))
            throw DatabaseError(QStringLiteral("Cannot create the meet file \"%1\": %2").arg(target.filePath, created.errorString()));
        created.close();
        const Database db(target);
        createMeetSchema(db);
        writeSampleMeet(db, options);
        return;
    }
    {
        DatabaseTarget server = target;
        server.databaseName = QStringLiteral("postgres");
        const Database maintenance(server);
        if (maintenance.records(QStringLiteral("select 1 from pg_database where datname = ?"), {target.databaseName}).empty()) {
            QString name = target.databaseName;
            maintenance.execNative(QStringLiteral("create database \"%1\"").arg(name.replace(u'"', QStringLiteral("\"\""))));
        }
    }
    const Database db(target);
    for (const QString &table : meetTableNames())
        db.exec(QStringLiteral("drop table if exists %1").arg(table));
    createMeetSchema(db);
    writeSampleMeet(db, options);
}

} // namespace castellink::data
