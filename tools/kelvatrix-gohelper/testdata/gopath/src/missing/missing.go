package missing

import "nosuch/pkg"

func F() int { return pkg.Value }
