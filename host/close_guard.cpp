#include "close_guard.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "app/app_core.hpp"
#include "app/archive_flows.hpp"

namespace kestrova::host {

namespace {

QString question(const Json& name) {
    if (!name.is_string()) {
        return QStringLiteral("当前档案尚未保存。关闭前要保存吗？");
    }
    return QStringLiteral("档案「%1」有未保存的更改。关闭前要保存吗？")
        .arg(QString::fromStdString(name.get<std::string>()));
}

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

}  // namespace

bool confirmClose(QWidget* window, AppCore& core, const std::function<void()>& askForName) {
    if (!confirmUnsavedResume(window, core)) {
        return false;
    }
    if (!core.state().archiveDirty()) {
        return true;
    }
    const Json name = core.state().fileXPath();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("未保存的更改"), question(name),
                    QMessageBox::NoButton, window);
    // The letters are the keys that answer the dialog without a mouse.
    QPushButton* save = box.addButton(QStringLiteral("保存(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("不保存(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard) {
        return true;
    }
    if (box.clickedButton() != save) {
        return false;
    }
    if (!name.is_string()) {
        askForName();
        return false;
    }
    const Json saved = saveCurrentArchive(core);
    if (saved.value("ok", false)) {
        return true;
    }
    QMessageBox::warning(window, QStringLiteral("保存失败"),
                         QString::fromStdString(saved.value("message", std::string("保存失败"))));
    return false;
}

}  // namespace kestrova::host
