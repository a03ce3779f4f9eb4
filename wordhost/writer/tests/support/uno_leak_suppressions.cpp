// UNO keeps its type descriptions and bridge environments for the life of the process and never
// frees them; LeakSanitizer would report each one at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:cppu_detail_getUnoType\n"
         "leak:libuno_cppu.so\n"
         "leak:libuno_cppuhelpergcc3.so\n"
         "leak:libuno_sal.so\n";
}
