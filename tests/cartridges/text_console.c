/* Runs on cc65's own start-up code, text console and pad driver, which were written for the real
   machine. The second line tells whether pad 1 holds Up. */
#include <conio.h>
#include <joystick.h>
#include <pce.h>

int main(void) {
    unsigned char pad;

    joy_install(joy_static_stddrv);
    clrscr();
    cputsxy(2, 2, "Hello from C");
    for (;;) {
        waitvsync();
        pad = joy_read(JOY_1);
        cputsxy(2, 4, JOY_UP(pad) ? "Up  " : "Idle");
    }
}
