// The run directory's generated files, byte for byte: each one's SHA-256 against the value
// recorded when the pictures were last meant to change. Moving code of the data generator
// around (its tree growth shares the 3D models' now) must leave every picture as it was; a
// change that is meant to alter one updates its row here, and says why.
#include "Pruebas_GL.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Every file the generator writes, with the hash of its bytes.
static const struct t_huella {
    const char* fichero;
    const char* sha256;
} HUELLAS[] = {
    {"Fuentes/Arial_256.png", "45dbe48cacc2aa944c220ade90231e99fa6246c9a7eaa1e8fb67a99307bb80de"},
    {"Imagen/Arboles/Arbol_1.png",
     "6f925e10b486013f78162b7c31c77f757b65afadbe9b5c1931170462a5b488cd"},
    {"Imagen/Arboles/Arbol_1_Arriba.png",
     "94fd9f49256395b58271e63b0865da8c9fa0b7a9d9904f252081741f0417d7ec"},
    {"Imagen/Arboles/Arbol_2.png",
     "eedfb5c80c76ca5ca129fa2c7edf181baaadfeb35922ca65d4cc887aabc0642e"},
    {"Imagen/Arboles/Arbol_2_Arriba.png",
     "fedd1d3444db04e5649da86a53000ccf7097219d8e788b23d07aadb6f904bbcd"},
    {"Imagen/Arboles/Arbol_3.png",
     "a0ebc0ceec1e87eb088ae78595a0cf5ad2bc83a9516ba465c0c848fa2668d466"},
    {"Imagen/Arboles/Arbol_3_Arriba.png",
     "475f44db571e3d5438c584f3e3272254be005606c833e4a8a2bb9594b648748c"},
    {"Imagen/Arboles/Hoja.png", "40c401d1ba65ba8d78debc3ca467461243f7f41ab8bfcc4dff65d21ba8bf620e"},
    {"Imagen/Arboles/Tierra_Cuarteada_2.jpg",
     "b650b76239827583a5de066ce2af33de6131fcba1b00e000c5d0b2af1c36a902"},
    {"Imagen/Entorno/negative_x.jpg",
     "30263d5177f3af1d17334946e5582b14a0b7eef224e35994038725fbd09628ab"},
    {"Imagen/Entorno/negative_y.jpg",
     "cc9739006696fc5ec04dacf1be005f3f2f3638623ca2c1c0ac855bee176164a4"},
    {"Imagen/Entorno/negative_z.jpg",
     "e9747010b2db3afb419150d0d7b0d3d76a4b2a4907d8b40d0b8118e4cab0cf94"},
    {"Imagen/Entorno/positive_x.jpg",
     "1c209f9d7b863362866523ca47863f6a0e68731c9abd0aa4a09b0c0ac3376bf7"},
    {"Imagen/Entorno/positive_y.jpg",
     "bd0eda7622212e39bc94ab482aa89f133490a5d120bbca08e08c60c177f2bc04"},
    {"Imagen/Entorno/positive_z.jpg",
     "506cc71888363ed23b9cc78d1a1524de14c34350e9ec235077e652a88c568f9d"},
    {"Imagen/Icono/Icono.png", "90f323f4ae0e5ecd0cf46f32719fbfc28518aa210c93bf09d53dfc56bcc07fae"},
};

// The SHA-256 of a file as 64 lower-case hex digits; empty when it cannot be read.
static std::string Sha256(const std::string& ruta) {
    FILE* f = std::fopen(ruta.c_str(), "rb");
    if (f == nullptr) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    unsigned char bloque[65536];
    size_t leidos;
    while ((leidos = std::fread(bloque, 1, sizeof bloque, f)) > 0)
        EVP_DigestUpdate(ctx, bloque, leidos);
    const bool bien = !std::ferror(f);
    std::fclose(f);
    unsigned char resumen[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    EVP_DigestFinal_ex(ctx, resumen, &largo);
    EVP_MD_CTX_free(ctx);
    if (!bien) return "";
    std::string hex;
    char cifra[3];
    for (unsigned int i = 0; i < largo; i++) {
        std::snprintf(cifra, sizeof cifra, "%02x", resumen[i]);
        hex += cifra;
    }
    return hex;
}

TEST(Huellas, EveryGeneratedFileHasItsRecordedBytes) {
    for (const t_huella& h : HUELLAS) {
        SCOPED_TRACE(h.fichero);
        EXPECT_EQ(h.sha256, Sha256(Directorio_Ejecucion() + "/" + h.fichero))
            << "the generator wrote other bytes (or none)";
    }
}

TEST(Huellas, EveryFileUnderTheDataFoldersHasARecordedHash) {
    // A picture the generator starts writing needs its row, or the check above would not see it.
    for (const char* carpeta : {"Imagen", "Fuentes"}) {
        const fs::path raiz = Directorio_Ejecucion();
        for (const auto& e : fs::recursive_directory_iterator(raiz / carpeta)) {
            if (!e.is_regular_file()) continue;
            const std::string nombre = fs::relative(e.path(), raiz).string();
            EXPECT_TRUE(std::any_of(std::begin(HUELLAS), std::end(HUELLAS),
                                    [&](const t_huella& h) { return nombre == h.fichero; }))
                << nombre << " has no recorded hash";
        }
    }
}
