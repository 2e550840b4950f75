// The font library keeps part of its configuration where the leak checker cannot follow it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig";
}
