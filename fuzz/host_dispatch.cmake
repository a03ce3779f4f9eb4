parlino_fuzz_target(host_dispatch LIBS wordhost_core)
target_compile_definitions(fuzz_host_dispatch PRIVATE WORDHOST_FORMS_DIR="${PROJECT_BINARY_DIR}/wordhost/proofing")
