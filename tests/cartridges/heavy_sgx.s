CHIPS = 2
        .include "heavy.inc"
