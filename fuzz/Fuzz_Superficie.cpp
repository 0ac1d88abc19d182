// Fuzz_Superficie: libFuzzer's entry for Prueba_Superficie (see Objetivos_Fuzz.h). A failed check
// is a crash, so that libFuzzer keeps the input that made it.
#include "Objetivos_Fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const std::string fallo = Prueba_Superficie(datos, tam);
    if (!fallo.empty()) {
        fprintf(stderr, "Prueba_Superficie: %s\n", fallo.c_str());
        abort();
    }
    return 0;
}
