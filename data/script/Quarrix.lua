-- The game's own script functions, run once before the first frame.
quarrix = quarrix or {}
