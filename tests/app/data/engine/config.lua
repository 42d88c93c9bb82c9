-- Read once at start-up; the tests look for the mark.
configRan = (configRan or 0) + 1
