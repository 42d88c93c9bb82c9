#pragma once

// Key words of property files and Lua tables. They are part of the data format:
// change none of them without changing every store and script that uses it.
namespace TZ2
{
// Anchor positions.
inline constexpr const char* PROP_VAL_TOP_LEFT = "topleft";
inline constexpr const char* PROP_VAL_TOP = "top";
inline constexpr const char* PROP_VAL_TOP_RIGHT = "topright";
inline constexpr const char* PROP_VAL_LEFT = "left";
inline constexpr const char* PROP_VAL_CENTER = "center";
inline constexpr const char* PROP_VAL_RIGHT = "right";
inline constexpr const char* PROP_VAL_BOTTOM_LEFT = "bottomleft";
inline constexpr const char* PROP_VAL_BOTTOM = "bottom";
inline constexpr const char* PROP_VAL_BOTTOM_RIGHT = "bottomright";

// The property tree and its XML stores.
inline constexpr const char* PROP_ID = "id";
inline constexpr const char* PROP_VALUE = "value";
inline constexpr const char* PROP_SETUP = "setup";
inline constexpr const char* PROP_ROOT = "root";
inline constexpr const char* XML_NODE = "Node";
inline constexpr const char* XML_VECTOR = "Vector";
inline constexpr const char* XML_INTEGER = "Integer";
inline constexpr const char* XML_DOUBLE = "Double";
inline constexpr const char* XML_FLOAT = "Float";
inline constexpr const char* XML_BOOLEAN = "Boolean";
inline constexpr const char* XML_STRING = "String";
inline constexpr const char* XML_TRUE = "true";
inline constexpr const char* XML_FALSE = "false";

// Top-level nodes of a data store.
inline constexpr const char* PROP_NODE_SETUPS = "setups";
inline constexpr const char* PROP_NODE_PROPERTIES = "properties";
inline constexpr const char* PROP_NODE_BLUEPRINTS = "blueprints";
inline constexpr const char* PROP_NODE_DIALOGS = "dialogs";
inline constexpr const char* PROP_NODE_SCENES = "scenes";

// Archive types of the "filearchive" command and of resources.
inline constexpr const char* PROP_VAL_ARCHIVE_FILE = "file";
inline constexpr const char* PROP_VAL_ARCHIVE_ZIP = "zip";
inline constexpr const char* PROP_VAL_ARCHIVE_FILEENCRYPT = "encryptfile";
inline constexpr const char* PROP_VAL_ARCHIVE_ZIPENCRYPT = "encryptzip";

// Rectangles read from property nodes.
inline constexpr const char* PROP_X = "x";
inline constexpr const char* PROP_Y = "y";
inline constexpr const char* PROP_WIDTH = "width";
inline constexpr const char* PROP_HEIGHT = "height";
inline constexpr const char* PROP_MINX = "minx";
inline constexpr const char* PROP_MINY = "miny";
inline constexpr const char* PROP_MAXX = "maxx";
inline constexpr const char* PROP_MAXY = "maxy";

// Keys of Lua tables; "a|b" tries a, then b.
inline constexpr const char* PROP_TYPE = "type";
inline constexpr const char* PROP_LUA_WIDTH = "w|width";
inline constexpr const char* PROP_LUA_HEIGHT = "h|height";
inline constexpr const char* PROP_ROUNDDOWN = "roundDown";
inline constexpr const char* PROP_LUA_ROUNDDOWN = "rounddown|roundDown";
inline constexpr const char* PROP_ALPHA = "a";
inline constexpr const char* PROP_RED = "r";
inline constexpr const char* PROP_GREEN = "g";
inline constexpr const char* PROP_BLUE = "b";

// Vertices read from property nodes and Lua tables.
inline constexpr const char* PROP_COLOR = "color";
inline constexpr const char* PROP_U = "u";
inline constexpr const char* PROP_V = "v";

// A music stream's sync points file: a vector of nodes with a "value" each.
inline constexpr const char* PROP_VEC_SYNC_POINTS = "SyncPoints";
} // namespace TZ2
