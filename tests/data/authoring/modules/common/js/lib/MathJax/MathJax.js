mj
