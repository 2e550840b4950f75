; Frames of 263 lines, or of 262 while button I is held, under a steady tone. Button II gives
; frames of 262 lines that are wider too.
        .include "console.inc"

LONG_FRAMES = $04               ; in VCE_CONTROL
WIDER       = $01

        .zeropage
pad:    .res 1

        .code
reset:  start_up
        lda #LONG_FRAMES
        sta VCE_CONTROL
        stz VCE_ADDRESS
        stz VCE_ADDRESS+1
        lda #$C7                ; a light blue behind everything
        sta VCE_DATA
        stz VCE_DATA+1

        standard_picture
        vdc_set CR, CR_BACKGROUND | CR_VBLANK

        stz PSG_SELECT
        ldx #31
@wave:  stx PSG_WAVE            ; a ramp
        dex
        bpl @wave
        lda #$FF
        sta PSG_MASTER
        sta PSG_BALANCE
        lda #$FE
        sta PSG_PERIOD
        stz PSG_PERIOD+1
        lda #CHANNEL_ON | 24
        sta PSG_CONTROL

        lda #5                  ; only the VDC interrupts
        sta IRQ_DISABLE
        cli
@idle:  bra @idle               ; so the handler need not save registers

video:  lda a:VDC
        read_pad pad
        ldx #LONG_FRAMES
        bbr0 pad, :+
        clx
:       bbr1 pad, :+
        ldx #WIDER
:       stx VCE_CONTROL
ignore: rti

        .segment "VECTORS"
        .word ignore, video, ignore, ignore, reset
