// The program's own pictures, drawn in code: application icon, tool bar and tree images, and the
// tile of the main window's background.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kv::gui {

enum class ToolImage { New, Open, Save, ChannelEdit, Print, Port, Read, Write, Help };

QIcon AppIcon();
QIcon ToolIcon(ToolImage image);
// Tree node images: a closed node (10) and the selected node (11).
QIcon NodeIcon(bool selected);
QPixmap BackgroundTile();

} // namespace kv::gui
