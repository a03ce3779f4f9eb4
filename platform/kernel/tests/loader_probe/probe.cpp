// A library that needs libloader_probe_needed.so and has no run path to find it.
extern "C" int loader_probe_needed_answer();
extern "C" __attribute__((visibility("default"))) int loader_probe_answer() { return loader_probe_needed_answer() + 1; }
