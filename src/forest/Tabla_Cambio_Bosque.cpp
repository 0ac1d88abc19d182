// Tabla_Cambio_Bosque: the switch table read whole, its recipe's line found, the band end set.
#include "Tabla_Cambio_Bosque.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const FALLA = "Falla Tabla_Cambio_Bosque: ";

// The recipe's column, and the start of a coverage column's name, followed by its height.
static const char* const COLUMNA_RECETA = "receta";
static const char* const PREFIJO_COBERTURA = "iou_";

//----------------------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------------------

// One line on standard error.
static bool Falla(const char* formato, ...) {
    fputs(FALLA, stderr);
    va_list argumentos;
    va_start(argumentos, formato);
    vfprintf(stderr, formato, argumentos);
    va_end(argumentos);
    fputc('\n', stderr);
    fflush(stderr);
    return false;
}

// The whole file into texto. Opened without blocking, so that a pipe or a device named by
// mistake is refused rather than waited on.
static bool Lee_Archivo(const char* ruta, std::string& texto) {
    const int fd = open(ruta, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return Falla("%s: no se puede abrir: %s", ruta, strerror(errno));
    struct stat datos;
    bool bien = fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode);
    if (!bien) Falla("%s: no es un archivo", ruta);
    if (bien && datos.st_size > TAMANO_MAXIMO_TABLA_CAMBIO)
        bien = Falla("%s: %lld bytes, mas de los %ld de una tabla de cambio", ruta,
                     static_cast<long long>(datos.st_size), TAMANO_MAXIMO_TABLA_CAMBIO);
    char bloque[4096];
    ssize_t leidos = 0;
    while (bien && (leidos = read(fd, bloque, sizeof bloque)) > 0) {
        texto.append(bloque, static_cast<size_t>(leidos));
        // A file that grows while it is read is held to the same bound.
        if (static_cast<long>(texto.size()) > TAMANO_MAXIMO_TABLA_CAMBIO)
            bien = Falla("%s: mas de %ld bytes", ruta, TAMANO_MAXIMO_TABLA_CAMBIO);
    }
    if (bien && leidos < 0) bien = Falla("%s: no se puede leer: %s", ruta, strerror(errno));
    close(fd);
    return bien;
}

// A line split at its tabs, without its carriage return.
static std::vector<std::string> Campos(std::string linea) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    std::vector<std::string> campos;
    size_t inicio = 0;
    for (size_t tab; (tab = linea.find('\t', inicio)) != std::string::npos; inicio = tab + 1)
        campos.push_back(linea.substr(inicio, tab - inicio));
    campos.push_back(linea.substr(inicio));
    return campos;
}

// The column's place in the header, or -1.
static int Columna(const std::vector<std::string>& cabecera, const char* nombre) {
    for (size_t c = 0; c < cabecera.size(); c++)
        if (cabecera[c] == nombre) return static_cast<int>(c);
    return -1;
}

// A number written whole in texto, or NaN.
static float Numero(const std::string& texto) {
    char* fin = nullptr;
    const float valor = std::strtof(texto.c_str(), &fin);
    return texto.empty() || *fin != '\0' ? NAN : valor;
}

// One coverage column: its height on screen, its place in the line, the recipe's value there.
struct t_cobertura {
    float alto;
    int columna;
    float iou;
};

// The header's coverage columns ("iou_H", H a height in pixels above 0), smallest height first.
static std::vector<t_cobertura> Columnas_Cobertura(const std::vector<std::string>& cabecera) {
    std::vector<t_cobertura> columnas;
    const size_t largo = strlen(PREFIJO_COBERTURA);
    for (size_t c = 0; c < cabecera.size(); c++) {
        if (cabecera[c].compare(0, largo, PREFIJO_COBERTURA) != 0) continue;
        const float alto = Numero(cabecera[c].substr(largo));
        if (std::isfinite(alto) && alto > 0.0f)
            columnas.push_back({alto, static_cast<int>(c), 0.0f});
    }
    std::sort(columnas.begin(), columnas.end(),
              [](const t_cobertura& a, const t_cobertura& b) { return a.alto < b.alto; });
    return columnas;
}

// The recipe's coverage at each height of the table, smallest height first; false after the
// line that says what is wrong.
static bool Cobertura_De_Receta(const char* ruta, const std::string& texto, const char* receta,
                                std::vector<t_cobertura>& columnas) {
    std::vector<std::string> lineas;
    size_t inicio = 0;
    for (size_t fin; (fin = texto.find('\n', inicio)) != std::string::npos; inicio = fin + 1)
        lineas.push_back(texto.substr(inicio, fin - inicio));
    if (inicio < texto.size()) lineas.push_back(texto.substr(inicio));
    if (lineas.empty()) return Falla("%s: vacia, sin cabecera", ruta);
    const std::vector<std::string> cabecera = Campos(lineas[0]);
    const int c_receta = Columna(cabecera, COLUMNA_RECETA);
    columnas = Columnas_Cobertura(cabecera);
    if (c_receta < 0 || columnas.empty())
        return Falla("%s: la cabecera no tiene la columna %s y columnas %sALTO", ruta,
                     COLUMNA_RECETA, PREFIJO_COBERTURA);
    bool hallada = false;
    for (size_t n = 1; n < lineas.size(); n++) {
        if (lineas[n].empty() || lineas[n] == "\r") continue;
        const std::vector<std::string> campos = Campos(lineas[n]);
        if (campos.size() != cabecera.size())
            return Falla("%s: la linea %zu tiene %zu campos y la cabecera %zu", ruta, n + 1,
                         campos.size(), cabecera.size());
        if (campos[c_receta] != receta) continue;
        if (hallada) return Falla("%s: la receta %s esta en dos lineas", ruta, receta);
        hallada = true;
        for (t_cobertura& c : columnas) {
            const std::string& valor = campos[c.columna];
            c.iou = Numero(valor);
            if (!(c.iou >= 0.0f && c.iou <= 1.0f))
                return Falla("%s: linea %zu: %s \"%s\" no es una cobertura de 0 a 1", ruta, n + 1,
                             cabecera[c.columna].c_str(), valor.c_str());
        }
    }
    if (!hallada) return Falla("%s: no tiene la receta %s", ruta, receta);
    return true;
}

// The nearest height from which on, at it and every smaller height, the coverage reaches umbral;
// 0 when even the smallest height falls short.
static float Alto_Desde(const std::vector<t_cobertura>& columnas, float umbral) {
    float alto = 0.0f;
    for (const t_cobertura& c : columnas) {
        if (c.iou < umbral) break;
        alto = c.alto;
    }
    return alto;
}

//----------------------------------------------------------------------------------------------
// The band end
//----------------------------------------------------------------------------------------------

// The arguments checked, the table read, then the one end set.
bool Fines_Banda_De_Tabla(const char* ruta, const char* receta, float umbral, float altura_arbol,
                          int alto_ventana, float fovy, float fin_banda[BANDAS_BOSQUE]) {
    if (ruta == nullptr || receta == nullptr || fin_banda == nullptr)
        return Falla("falta la tabla, la receta o los fines de banda");
    if (!(umbral > 0.0f && umbral <= 1.0f))
        return Falla("umbral %g: se espera una cobertura mayor que 0 y hasta 1", umbral);
    if (!(altura_arbol > 0.0f) || !std::isfinite(altura_arbol) || alto_ventana < 1 ||
        !(fovy > 0.0f && fovy < 180.0f))
        return Falla("arbol de %g unidades en una ventana de %d pixeles a %g grados: sin distancia",
                     altura_arbol, alto_ventana, fovy);
    std::string texto;
    std::vector<t_cobertura> columnas;
    if (!Lee_Archivo(ruta, texto) || !Cobertura_De_Receta(ruta, texto, receta, columnas))
        return false;
    const float alto = Alto_Desde(columnas, umbral);
    if (alto == 0.0f)
        return Falla("%s: la receta %s no llega a %.2f de cobertura a ninguna altura", ruta, receta,
                     umbral);
    const float fin = Distancia_Para_Altura(altura_arbol, alto, alto_ventana, fovy);
    if (!std::isfinite(fin))
        return Falla("%s: la receta %s da una distancia infinita", ruta, receta);
    fin_banda[BANDA_3D] = fin;
    return true;
}
