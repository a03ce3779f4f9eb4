// A library that another needs by name only (the loader test's system-directory library).
extern "C" __attribute__((visibility("default"))) int loader_probe_needed_answer() { return 42; }
