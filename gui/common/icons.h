// The program's own pictures, drawn in code: application icon, tool bar and tree images, and the
// tile of the main window's background.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kv::gui {

enum class ToolImage { New, Open, Save, ChannelEdit, Print, Port, Read, Write, Help, Undo, Redo };

QIcon AppIcon();
QIcon ToolIcon(ToolImage image);
// Tree node image: a node (image 10), drawn differently when selected (image 11).
QIcon NodeIcon();
QPixmap BackgroundTile();

} // namespace kv::gui
