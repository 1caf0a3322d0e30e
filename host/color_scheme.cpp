/*
 * Sets the application-wide palette that Qt's own widgets and dialogs draw from. Dark mode uses a
 * fixed palette built from the page's colours; light mode uses the current style's standard
 * palette.
 */
#include "color_scheme.hpp"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

namespace kestrova::host {

namespace {

// The dark page's colours (ui/src/styles.css): its surface, its text and its accent.
QPalette darkPalette() {
    const QColor window(0x1a, 0x27, 0x40);  // --card
    const QColor base(0x15, 0x20, 0x33);    // --background
    const QColor text(0xe8, 0xec, 0xf2);    // --ink
    const QColor muted(0x9a, 0xa6, 0xb5);   // --muted
    const QColor accent(0x3f, 0x76, 0xad);  // --strong-accent
    // Starts from a default palette, so any role not set below keeps Qt's default.
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // In the disabled group, all three text roles take the muted colour, so disabled labels and
    // buttons stand apart from active ones.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, muted);
    }
    return palette;
}

}  // namespace

void applyColorScheme(bool dark) {
    // Light mode takes the style's standard palette rather than restoring an earlier one, so
    // switching back replaces every role the dark palette set.
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
}

}  // namespace kestrova::host
