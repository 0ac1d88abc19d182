// The fuzz targets' kept inputs, replayed without libFuzzer: the starting inputs of each target
// and every input a fuzz run ever found failing (scripts/fuzz.sh keeps them beside the others).
// Under the sanitizer build this also replays them under AddressSanitizer and UBSan.
#include "Escritura_Imagenes.h"
#include "Objetivos_Fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// A picture may declare a size SDL cannot allocate; the real allocator then answers NULL and SDL
// reports the load as failed. AddressSanitizer would end the program instead, unless told to
// answer as the real allocator does (the fuzz script tells libFuzzer's runs the same).
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

struct t_objetivo {
    const char* nombre; // the target's directory under tests/fiabilidad/fuzz
    std::string (*prueba)(const uint8_t*, size_t);
};

static const t_objetivo OBJETIVOS[] = {
    {"superficie", Prueba_Superficie},
    {"archivo", Prueba_Archivo},
};

TEST(RegresionFuzz, EveryKeptInputPassesItsTargetsChecks) {
    for (const t_objetivo& o : OBJETIVOS) {
        const fs::path dir = fs::path(ENTRADAS_FUZZ) / o.nombre;
        int entradas = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().string());
            const std::vector<unsigned char> bytes = Lee_Bytes(e.path().string());
            EXPECT_EQ("", o.prueba(bytes.data(), bytes.size()));
            entradas++;
        }
        EXPECT_GT(entradas, 0) << "no inputs kept in " << dir;
    }
}
