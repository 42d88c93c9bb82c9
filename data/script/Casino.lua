-- Script functions of the casino games, run once before the first frame.
casino = casino or {}
