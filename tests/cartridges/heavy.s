CHIPS = 1
        .include "heavy.inc"
