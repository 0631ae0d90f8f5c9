#include "app/KeyHelp.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace brisolo {

QString keyHelpText()
{
    //: the desktops' own names of their settings, as each shows them in this language; the commands stay as
    //: they are
    return QCoreApplication::translate("KeyHelp",
        "This desktop does not let a program ask for a key of its own. Bind the command\n"
        "brisolo-hud --toggle to a key in the desktop's keyboard settings:\n"
        "\n"
        "GNOME: Settings \u203a Keyboard \u203a View and Customise Shortcuts \u203a Custom Shortcuts\n"
        "KDE Plasma: System Settings \u203a Shortcuts \u203a Add New \u203a Command or Script\n"
        "Xfce: Settings \u203a Keyboard \u203a Application Shortcuts\n"
        "sway, i3: bindsym $mod+h exec brisolo-hud --toggle");
}

void showKeyHelp()
{
    auto* box = new QMessageBox(QMessageBox::Information,
                                QCoreApplication::translate("KeyHelp", "Show or hide with a key"), keyHelpText(),
                                QMessageBox::Close);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace brisolo
