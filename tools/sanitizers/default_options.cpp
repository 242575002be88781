// Run-time options of the sanitizer build, linked into every program of it:
// the first finding ends the run with a report and a failing exit code, the
// strict string checks skip the calls that a few system libraries make
// (asan.supp, which names only those libraries), and the leak check skips
// the allocations that Qt and the system libraries keep until the process
// ends (lsan.supp names only those libraries).
// The environment variables ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS
// still add to or override these.
extern "C" {

const char* __asan_default_options() {
    return "halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:"
           "strict_string_checks=1:check_initialization_order=1:"
           "suppressions=" KYV_ASAN_SUPPRESSIONS;
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options() {
    return "suppressions=" KYV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

}  // extern "C"
