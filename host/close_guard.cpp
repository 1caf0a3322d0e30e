#include "close_guard.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <utility>
#include <vector>

#include "app/app_core.hpp"
#include "app/leave_decision.hpp"

namespace kestrova::host {

namespace {

// The current resume is written as the user works; a write that keeps failing (a full disk)
// is told here before the window goes, with the way to try once more.
bool confirmUnsavedResume(QWidget* window, AppCore& core) {
    for (Result<void> kept = core.resumeKeeper().flush(); !kept.ok();
         kept = core.resumeKeeper().flush()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("简历未能保存"),
                        QStringLiteral("当前简历未能保存（%1）。关闭后，未保存的修改将丢失。")
                            .arg(QString::fromStdString(kept.error())),
                        QMessageBox::NoButton, window);
        QPushButton* retry = box.addButton(QStringLiteral("重试(&R)"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("仍然关闭(&N)"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == discard) {
            return true;
        }
        if (box.clickedButton() != retry) {
            return false;
        }
    }
    return true;
}

QMessageBox::ButtonRole roleOf(LeaveAnswer answer) {
    switch (answer) {
        case LeaveAnswer::Save:
            return QMessageBox::AcceptRole;
        case LeaveAnswer::Discard:
            return QMessageBox::DestructiveRole;
        case LeaveAnswer::Cancel:
            break;
    }
    return QMessageBox::RejectRole;
}

// Draws the core's question in a native box; the letters of the choices are the keys that
// answer it without a mouse. The first choice is the default, the last what Escape means.
LeaveAnswer askInBox(QWidget* window, const LeaveQuestion& question) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(question.title),
                    QString::fromStdString(question.text), QMessageBox::NoButton, window);
    std::vector<std::pair<QPushButton*, LeaveAnswer>> buttons;
    for (const LeaveChoice& choice : question.choices) {
        QString label = QString::fromStdString(choice.label);
        if (choice.key != 0) {
            label += QStringLiteral("(&%1)").arg(QChar(choice.key));
        }
        buttons.emplace_back(box.addButton(label, roleOf(choice.answer)), choice.answer);
    }
    box.setDefaultButton(buttons.front().first);
    box.setEscapeButton(buttons.back().first);
    box.exec();
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    return LeaveAnswer::Cancel;
}

}  // namespace

bool confirmClose(QWidget* window, AppCore& core, const std::function<void()>& askForName) {
    if (!confirmUnsavedResume(window, core)) {
        return false;
    }
    const std::optional<LeaveQuestion> question =
        leaveQuestion(core.state(), LeaveOccasion::Closing);
    if (!question) {
        return true;
    }
    const LeaveStep step = answerLeave(core, askInBox(window, *question));
    switch (step.next) {
        case LeaveStep::Next::Leave:
            return true;
        case LeaveStep::Next::NameFirst:
            askForName();
            return false;
        case LeaveStep::Next::SaveFailed:
            QMessageBox::warning(window, QStringLiteral("保存失败"),
                                 QString::fromStdString(step.message));
            return false;
        case LeaveStep::Next::Stay:
            return false;
    }
    return false;
}

}  // namespace kestrova::host
