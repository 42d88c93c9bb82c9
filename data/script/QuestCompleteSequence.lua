-- The quest-complete sequence, run once before the first frame.
questcomplete = questcomplete or {}
