; A system card of our own, which works the CD unit as a game would. It waits for a button of pad 1:
;   I       reads the first 16 sectors of track 2 into CD RAM, from bank $80 on
;   II      plays track 3 over and over
;   Select  brings 8 sectors into the ADPCM RAM by DMA and plays them at 16 kHz
; `jobs` counts what is done; the ADPCM's end is seen by interrupt. `idle` counts turns of the
; waiting loop, so that any slip in timing leaves its mark in RAM.
        .include "console.inc"

CD_BUS        = $1800
CD_DATA       = $1801
CD_IRQ_MASK   = $1802
CD_AUTO_ACK   = $1808
ADPCM_ADDRESS = $1808
ADPCM_DMA     = $180B
ADPCM_CONTROL = $180D
ADPCM_RATE    = $180E

ACK           = $80
IRQ_ADPCM_END = $08
PHASE_COMMAND = $D0
PHASE_DATA    = $C8
PHASE_STATUS  = $D8
PHASE_MESSAGE = $F8
PAD_II        = $02
PAD_SELECT    = $04
WINDOW        = $4000           ; where CD RAM is mapped

        .zeropage
jobs:   .res 1
status: .res 1
idle:   .res 2
pad:    .res 1
target: .res 2

        .code
reset:  start_up
        lda #$06                ; IRQ2 alone
        sta IRQ_DISABLE
        cli
wait:   inc idle
        bne :+
        inc idle+1
:       read_pad pad
        bbs0 pad, read_data
        bbs1 pad, play_track
        bbs2 pad, play_voice
        bra wait

read_data:
        ldx #read_16 - commands
        jsr send
        lda #$80
@bank:  tam #$04
        stz target
        lda #>WINDOW
        sta target+1
        cly
@byte:  lda #PHASE_DATA
        jsr await
        lda CD_AUTO_ACK
        sta (target),y
        iny
        bne @byte
        inc target+1
        lda target+1
        cmp #>(WINDOW + $2000)
        bne @byte
        tma #$04
        inc a
        cmp #$84
        bne @bank
        bra last_command

play_track:
        ldx #audio_start - commands
        jsr send
        jsr finish
        ldx #audio_end - commands
        jsr send
last_command:
        jsr finish
        inc jobs
        jmp wait

play_voice:
        stz ADPCM_ADDRESS
        stz ADPCM_ADDRESS+1
        lda #$0F                ; both pointers to the address
        sta ADPCM_CONTROL
        lda #$01
        sta ADPCM_DMA
        ldx #read_voice - commands
        jsr send
        jsr finish
        lda #>(8 * 2048)
        sta ADPCM_ADDRESS+1
        lda #$10                ; the length
        sta ADPCM_CONTROL
        lda #14
        sta ADPCM_RATE
        lda #IRQ_ADPCM_END
        sta CD_IRQ_MASK
        lda #$60                ; play
        sta ADPCM_CONTROL
        jmp wait

; Waits until the drive asks for, or offers, a byte in the phase in A.
await:  cmp CD_BUS
        bne await
        rts

acknowledge:
        lda #ACK
        tsb CD_IRQ_MASK
        trb CD_IRQ_MASK
        rts

; Selects the drive and sends the command at X, for as long as it asks for more.
send:   sta CD_BUS
:       lda commands,x
        sta CD_DATA
        bsr acknowledge
        inx
        lda CD_BUS
        cmp #PHASE_COMMAND
        beq :-
        rts

finish: lda #PHASE_STATUS
        bsr await
        lda CD_DATA
        tsb status
        bsr acknowledge
        lda #PHASE_MESSAGE
        bsr await
        bsr acknowledge
        cla                     ; bus free
        bra await

cd_irq: stz CD_IRQ_MASK
        inc jobs
ignore: rti

commands:
read_16:     .byte $08, 0, 0, 10, 16, 0
read_voice:  .byte $08, 0, 0, 34, 8, 0
audio_start: .byte $D8, 0, $03, 0, 0, 0, 0, 0, 0, $80
audio_end:   .byte $D9, 1, $04, 0, 0, 0, 0, 0, 0, $80

        .segment "VECTORS"
        .word cd_irq, ignore, ignore, ignore, reset
