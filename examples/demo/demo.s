; The demo cartridge: a ship over a sea at dusk. The pad flies it, and button I doubles its speed.
        .include "console.inc"

SPARKS = 4
TRAIL  = 16                     ; frames of the ship's path that the sparks follow
BANDS  = 5

        .zeropage
ship_x: .res 1                  ; scripts and watch lists find these two at $1F0000
ship_y: .res 1
pad:    .res 1
clock:  .res 2
band:   .res 1
scroll: .res BANDS
trail:  .res TRAIL

        .rodata
        .include "art.inc"
        .include "tune.inc"

        .rodata
; The line on which each band ends: sky, hills, and three of sea. The last is never reached.
band_ends:
        .word FIRST_LINE + HILL_ROW * 8, FIRST_LINE + SEA_ROW * 8
        .word FIRST_LINE + SEA_ROW * 8 + 16, FIRST_LINE + SEA_ROW * 8 + 40, 0

        .code
reset:  start_up
        stz ship_x
        tii $2000, $2001, $FF
        lda #72
        sta ship_x
        sta ship_y
        sta trail
        tii $2000 + trail, $2001 + trail, TRAIL - 1

        stz VCE_CONTROL
        stz VCE_ADDRESS
        stz VCE_ADDRESS+1
        tia colours, VCE_DATA, COLOURS_SIZE
        stz VCE_ADDRESS
        lda #1
        sta VCE_ADDRESS+1
        tia ship_colours, VCE_DATA, 32

        standard_picture
        vram_at 0
        tia map, VDC+2, MAP_SIZE
        vram_at TILE_ADDRESS
        tia tiles, VDC+2, TILES_SIZE
        vram_at SPRITE_ADDRESS
        tia patterns, VDC+2, PATTERNS_SIZE
        vdc_set CR, CR_BACKGROUND | CR_SPRITES | CR_VBLANK | CR_RASTER

        jsr start_tune
        lda #5                  ; only the VDC interrupts
        sta IRQ_DISABLE
        cli
@idle:  bra @idle               ; so the handler need not save registers

video:  lda a:VDC
        and #STATUS_VBLANK
        bne @frame
        inc band
        jsr start_band
        rti

@frame: inc clock
        bne :+
        inc clock+1
:       read_pad pad
        jsr fly
        bbr0 pad, :+
        jsr fly
:       jsr place_sprites
        jsr play_tune
        jsr scroll_bands
        stz band
        jsr start_band
ignore: rti

fly:    ldx ship_x
        ldy ship_y
        bbr7 pad, :+
        cpx #0
        beq :+
        dex
:       bbr5 pad, :+
        cpx #240
        bcs :+
        inx
:       bbr4 pad, :+
        cpy #0
        beq :+
        dey
:       bbr6 pad, :+
        cpy #216
        bcs :+
        iny
:       stx ship_x
        sty ship_y
        rts

; Writes A + offset to VRAM as one word.
.macro  put_sum offset
        clc
        adc #offset
        sta a:VDC+2
        cla
        rol
        sta a:VDC+3
.endmacro

.macro  put_word value
        st1 #<(value)
        st2 #>(value)
.endmacro

place_sprites:
        tdd $2000 + trail + TRAIL - 2, $2000 + trail + TRAIL - 1, TRAIL - 1
        lda ship_y
        sta trail

        vram_at SPRITE_TABLE
        put_sum FIRST_LINE + 1
        lda ship_x
        put_sum FIRST_COLUMN
        put_word SHIP_PATTERN
        put_word SPRITE_FRONT

        .repeat SPARKS, i
        lda trail + i * 3 + 1
        put_sum FIRST_LINE + 1
        lda clock
        and #3
        eor #3
        clc
        adc ship_x
        put_sum FIRST_COLUMN - 17 - i * 5
        put_word SPARK_PATTERN
        put_word SPRITE_FRONT
        .endrepeat
        rts

; Each band moves twice as fast as the one behind it, from an eighth of a pixel a frame.
scroll_bands:
        lda clock
        sta scroll
        asl
        sta scroll+4
        lda clock+1
        .repeat 3, i
        ldx scroll
        stx scroll+3-i
        lsr
        ror scroll
        .endrepeat
        rts

start_band:
        ldx band
        st0 #BXR
        lda scroll,x
        sta a:VDC+2
        st2 #0
        txa
        asl
        tax
        st0 #RCR
        lda band_ends,x
        sta a:VDC+2
        lda band_ends+1,x
        sta a:VDC+3
        rts

        .segment "VECTORS"
        .word ignore, video, ignore, ignore, reset
