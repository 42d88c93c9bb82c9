-- The land maps' ambient animations, run once before the first frame.
ambients = ambients or {}
