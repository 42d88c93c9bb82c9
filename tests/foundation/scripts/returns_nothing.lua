ran_returns_nothing = true
