package sub

func S() { undefined() }
