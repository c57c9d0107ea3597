# Values of one trophy frame: a light band sweeps across the cup during the
# first nine frames, then a sparkle twinkles at the rim. One entry per frame.
set(shine_positions -30 -14 2 18 34 50 66 82 98 120 120 120 120 120 120)
set(star_scales 0 0 0 0 0 0 0 0.25 0.6 0.95 1.1 0.9 0.6 0.3 0)
list(GET shine_positions ${FRAME} SHINE_X)
list(GET star_scales ${FRAME} STAR_SCALE)
