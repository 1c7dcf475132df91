#pragma once

#include "data/database.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <array>
#include <vector>

namespace castellink::scoring {

// The 16 values of the bonus-table rule: execution thresholds T1..T4 and bonuses B1..B4, then the
// event's difficulty thresholds S1..S4 and bonuses D1..D4.
using BonusTable = std::array<double, 16>;

// Age dates and age groups of one meet (AgeDate, AgeGrp, SessAgeGrp).
class AgeLookup {
public:
    AgeLookup() = default;
    AgeLookup(const data::Database &db, int meetId);

    // AgeOnAgeDate: whole years on the level's age date; 0 without an age date or birthday.
    int ageOnAgeDate(int discipline, const QString &level, const QDate &birthday) const;
    // AgeGroupName: "N/A" without age divisions, "***" when no group matches. A level with
    // session groups is matched against those only.
    QString ageGroupName(int age, int discipline, bool useAgeDivisions, const QString &session,
                         const QString &level, const QDate &birthday) const;

private:
    struct AgeGroup {
        QString name;
        int lowAge = 0;
        int highAge = 0;
        QDate startDate;
        QDate endDate;
        bool useDates = false;
    };
    static AgeGroup group(const QSqlRecord &row);

    QHash<QPair<int, QString>, QDate> m_ageDates;
    QHash<QPair<int, QString>, std::vector<AgeGroup>> m_groups;
    QHash<QPair<int, QString>, QHash<QString, std::vector<AgeGroup>>> m_sessionGroups;
};

// Difficulty-bonus parameters (DBonus) and bonus tables (JNBonus) by discipline and level.
class BonusLookup {
public:
    BonusLookup() = default;
    explicit BonusLookup(const data::Database &db);

    // DBonusBase, DBonusFactor, DBonusCurve: 0 without a row, else rounded to three decimals.
    double dBonusBase(int discipline, const QString &level, int event) const;
    double dBonusFactor(int discipline, const QString &level, int event) const;
    double dBonusCurve(int discipline, const QString &level, int event) const;
    // JNBonusValue: all zero without a row, else each value rounded to one decimal.
    BonusTable jnBonusValue(int discipline, const QString &level, int event) const;

private:
    double dBonusValue(int discipline, const QString &level, const QString &column) const;

    QHash<QPair<int, QString>, QSqlRecord> m_dBonus;
    QHash<QPair<int, QString>, QSqlRecord> m_jnBonus;
};

} // namespace castellink::scoring
