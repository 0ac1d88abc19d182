// Fuzz: libFuzzer's entry for one check of Objetivos_Fuzz, chosen when the program is built
// (OBJETIVO is Prueba_Superficie or Prueba_Archivo). A failed check is a crash, so that libFuzzer
// keeps the input that made it.
#include "Objetivos_Fuzz.h"

#include <cstdio>
#include <cstdlib>

#define TEXTO(x) TEXTO_(x)
#define TEXTO_(x) #x

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const std::string fallo = OBJETIVO(datos, tam);
    if (!fallo.empty()) {
        fprintf(stderr, "%s: %s\n", TEXTO(OBJETIVO), fallo.c_str());
        abort();
    }
    return 0;
}
