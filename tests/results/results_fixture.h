#pragma once

#include "delivery/deko.h"
#include "publish/context.h"
#include "support/meet_fixture.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace castellink::test {

// One performed event: the final and the difficulty it is made of (execution is the rest).
struct Performed {
    int event;
    double final;
    double difficulty = 4.0;
    double deduction = 0.0;   // neutral deduction (Adj)
};

// A small meet for the results generators: meet 1 with the fixture's women and men, one club,
// and a publishing context that writes into its own folder.
class ResultsMeet {
public:
    explicit ResultsMeet(const QString &tieBreak = QStringLiteral("1"), const Row &meetValues = {});

    // A gymnast of meet 1 with the events performed; the AA is their sum. Vault of women
    // (the two-score event) also gets the AA copy of its final (E7AAFinal).
    void gymnast(int num, const std::vector<Performed> &events, const Row &values = {}) const;
    void level(int eventId, const QString &level, const Row &values = {}) const;

    const MeetFixture &fixture() const { return m_fixture; }
    publish::PublishContext &context() { return *m_context; }
    const QString &folder() const { return m_folder; }
    // The text of a written document (Latin-1), or empty when it does not exist.
    QString document(const QString &fileName) const;
    QStringList files() const;

private:
    MeetFixture m_fixture;
    delivery::DekoSender m_deko;
    std::unique_ptr<publish::PublishContext> m_context;
    QString m_folder;
};

// Compares a written document with tests/results/golden/<name>. With CASTELLINK_UPDATE_GOLDEN=1
// the golden file is written instead (review it before committing).
void expectGolden(const QString &actual, const QString &name);

} // namespace castellink::test
