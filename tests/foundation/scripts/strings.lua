-- Reads the string table through the application's native functions.
return {
    title = tzn.getString("TITLE"),
    macOnly = tzn.getString("ONLY_MAC"),
    missing = tzn.getString("MISSING"),
    hasTitle = tzn.hasString("TITLE"),
    hasMacOnly = tzn.hasString("ONLY_MAC"),
    hasMissing = tzn.hasString("MISSING"),
}
