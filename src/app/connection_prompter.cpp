/*
 * Shows a data::ConnectionQuestion as a Yes/No QMessageBox owned by the main window and answers
 * true only when Yes is chosen.
 */
#include "app/connection_prompter.h"

#include <QMessageBox>

namespace castellink::app {

bool MessageBoxPrompter::askSelectDifferentServer(const data::ConnectionQuestion &question)
{
    using Icon = data::ConnectionQuestion::Icon;
    // Error maps to Critical, Question to Question, and any other icon to Warning.
    const QMessageBox::Icon icon = question.icon == Icon::Error      ? QMessageBox::Critical
                                   : question.icon == Icon::Question ? QMessageBox::Question
                                                                     : QMessageBox::Warning;
    QMessageBox box(icon, question.title, question.instruction, QMessageBox::Yes | QMessageBox::No, m_owner);
    // Literal backslash-n pairs in the content become real line breaks; only the copy is changed,
    // not the question.
    box.setInformativeText(QString(question.content).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    // The reason stays folded away until asked for, as "Show reason" does.
    if (!question.expandedText.isEmpty())
        box.setDetailedText(QString(question.expandedText).replace(u'\r', u'\n'));
    return box.exec() == QMessageBox::Yes;
}

} // namespace castellink::app
