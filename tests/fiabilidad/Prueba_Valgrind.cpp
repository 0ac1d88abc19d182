// Memcheck, end to end: the real program under valgrind for a few frames of input and its exit,
// with no invalid access and no memory definitely lost in the project's own code. Each gesture
// is held for frames the program presents (counted by Cuenta_GL), not for a time: under valgrind
// a frame takes from a fraction of a second to several, with the machine's load.
//
// Valgrind writes its findings as XML. Every error it reports is listed; the test fails on each
// one with a frame in the project's sources (src/), the top such frame named as the culprit.
// The driver and the libraries (Mesa, X11, SDL, the dynamic loader) have their known reports
// suppressed in valgrind.supp, each with its reason. A control program that leaks and reads out
// of bounds through src/image on purpose shows that the suppressions hide nothing of ours.
#include "Programa.h"
#include "Captura_Programa.h"
#include "Fiabilidad.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Under valgrind the program takes a minute or more to start and as long to check its leaks at
// exit; ten times that is still inside this limit of each wait.
static const double LIMITE_S = 1200.0;

// Source directories whose code is the project's own.
static const std::string FUENTES_PROPIAS = std::string(IMPOSTORES_SOURCE_DIR) + "/src/";

//----------------------------------------------------------------------------------------------
// Valgrind's report
//----------------------------------------------------------------------------------------------

struct t_marco {
    std::string funcion, objeto, directorio, archivo, linea;
};

struct t_error_vg {
    std::string clase;       // valgrind's kind: InvalidRead, Leak_DefinitelyLost, ...
    std::string descripcion; // its one-line text
    std::vector<t_marco> pila;
};

// The text of the first element <etiqueta> in texto from desde on, before hasta; "" if none.
static std::string Elemento(const std::string& texto, const std::string& etiqueta, size_t desde = 0,
                            size_t hasta = std::string::npos) {
    const std::string abre = "<" + etiqueta + ">", cierra = "</" + etiqueta + ">";
    const size_t a = texto.find(abre, desde);
    if (a == std::string::npos || a >= hasta) return "";
    const size_t b = texto.find(cierra, a);
    if (b == std::string::npos || b > hasta) return "";
    return texto.substr(a + abre.size(), b - a - abre.size());
}

// Every error of valgrind's XML report, and whether the report is complete.
static std::vector<t_error_vg> Lee_Errores(const std::string& ruta, bool& completo) {
    std::ifstream f(ruta);
    std::stringstream contenido;
    contenido << f.rdbuf();
    const std::string xml = contenido.str();
    completo = xml.find("</valgrindoutput>") != std::string::npos;
    std::vector<t_error_vg> errores;
    for (size_t a = xml.find("<error>"); a != std::string::npos; a = xml.find("<error>", a + 1)) {
        const size_t b = xml.find("</error>", a);
        const std::string bloque = xml.substr(a, b - a);
        t_error_vg e;
        e.clase = Elemento(bloque, "kind");
        e.descripcion = Elemento(bloque, "what");
        if (e.descripcion.empty()) e.descripcion = Elemento(Elemento(bloque, "xwhat"), "text");
        // The first stack is the error's own; an invalid access has a second, of its block.
        const std::string pila = Elemento(bloque, "stack");
        for (size_t m = pila.find("<frame>"); m != std::string::npos;
             m = pila.find("<frame>", m + 1)) {
            const size_t fin = pila.find("</frame>", m);
            e.pila.push_back({Elemento(pila, "fn", m, fin), Elemento(pila, "obj", m, fin),
                              Elemento(pila, "dir", m, fin), Elemento(pila, "file", m, fin),
                              Elemento(pila, "line", m, fin)});
        }
        errores.push_back(e);
    }
    return errores;
}

// The innermost frame in the project's own sources, or null.
static const t_marco* Marco_Propio(const t_error_vg& e) {
    for (const t_marco& m : e.pila)
        if ((m.directorio + "/").compare(0, FUENTES_PROPIAS.size(), FUENTES_PROPIAS) == 0)
            return &m;
    return nullptr;
}

// A frame as valgrind would print it: function, then file and line or the object.
static std::string Texto_Marco(const t_marco& m) {
    std::string t = (m.funcion.empty() ? "???" : m.funcion) + " (";
    t += m.archivo.empty() ? m.objeto : m.archivo + ":" + m.linea;
    t += ")";
    // The few XML entities valgrind writes in C++ names.
    for (const auto& e :
         {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}})
        for (size_t p; (p = t.find(e.first)) != std::string::npos;)
            t.replace(p, e.first.size(), e.second);
    return t;
}

// Two lines per error: its kind and text; where it happened and the culprit frame of ours.
static std::string Describe(const std::vector<t_error_vg>& errores) {
    std::ostringstream s;
    for (const t_error_vg& e : errores) {
        s << "  " << e.clase << ": " << e.descripcion << "\n";
        if (!e.pila.empty()) s << "    at " << Texto_Marco(e.pila.front());
        const t_marco* m = Marco_Propio(e);
        if (m) s << ", from " << Texto_Marco(*m);
        s << "\n";
    }
    return s.str();
}

//----------------------------------------------------------------------------------------------
// Runs
//----------------------------------------------------------------------------------------------

// Writes into dir a script that runs programa (a path) under memcheck, its report to informe,
// and returns the script's name.
static std::string Guion_Valgrind(const std::string& dir, const std::string& programa,
                                  const std::string& informe) {
    const std::string nombre = "con_valgrind.sh";
    std::ofstream f(dir + "/" + nombre);
    // Leaks: only the definite ones are errors (the driver keeps much memory reachable until
    // exit). --keep-debuginfo names the frames of the driver, unloaded before the leak check.
    f << "#!/bin/sh\nexec " << VALGRIND << " -q --tool=memcheck --leak-check=full"
      << " --show-leak-kinds=definite --errors-for-leak-kinds=definite --keep-debuginfo=yes"
      << " --num-callers=40 --suppressions=" << SUPRESIONES_VALGRIND
      << " --xml=yes --xml-file=" << informe << " " << programa << "\n";
    f.close();
    fs::permissions(dir + "/" + nombre, fs::perms::owner_all);
    return nombre;
}

TEST(Valgrind, SuppressionsHideNoneOfTheProjectsOwnFaults) {
    const std::string dir = Directorio_Temporal();
    const std::string informe = dir + "/memcheck.xml";
    const std::string guion = Guion_Valgrind(dir, FUGA_INTENCIONADA, informe);
    t_resultado r = Ejecuta_Programa(dir, {}, nullptr, LIMITE_S, guion);
    ASSERT_TRUE(r.termino);
    bool completo = false;
    const std::vector<t_error_vg> errores = Lee_Errores(informe, completo);
    ASSERT_TRUE(completo) << "valgrind's report is cut short: " << r.error;
    bool fuga = false, lectura = false;
    for (const t_error_vg& e : errores) {
        const t_marco* m = Marco_Propio(e);
        if (!m) continue;
        fuga = fuga || (e.clase == "Leak_DefinitelyLost" && m->archivo == "Mirror.cpp");
        lectura = lectura || (e.clase == "InvalidRead" && m->funcion.find("getpixel") == 0);
    }
    EXPECT_TRUE(fuga) << "the lost mirror copy was not reported:\n" << Describe(errores);
    EXPECT_TRUE(lectura) << "the read past the surface was not reported:\n" << Describe(errores);
}

TEST(Valgrind, TheProgramRunsAndEndsWithoutInvalidAccessOrLeakInItsOwnCode) {
    const std::string dir = Copia_Directorio_Ejecucion();
    fs::remove(dir + "/" + NOMBRE_CAPTURA);
    const std::string informe = dir + "/memcheck.xml";
    const std::string guion = Guion_Valgrind(dir, "./P29-Impostores", informe);
    t_resultado r = Ejecuta_Con_Ventana(
        dir, guion,
        [&](c_entrada_x& x) {
            // A few frames of each kind of input: keys, a toggle, a drag, the wheel; two frames
            // after each gesture, so that the program has read it and drawn with it.
            x.mueve(300, 300);
            x.tecla(XK_s, true);
            Espera_Cuadros(2, LIMITE_S);
            x.tecla(XK_s, false);
            x.tecla(XK_j, true);
            Espera_Cuadros(2, LIMITE_S);
            x.tecla(XK_j, false);
            x.boton(1, true);
            x.mueve(340, 320);
            Espera_Cuadros(2, LIMITE_S);
            x.boton(1, false);
            x.boton(4, true);
            x.boton(4, false);
            Espera_Cuadros(2, LIMITE_S);
            x.pulsa(XK_Escape);
        },
        LIMITE_S);
    ASSERT_TRUE(r.ventana) << "the window never appeared: " << r.error;
    EXPECT_TRUE(r.termino) << "still running after " << LIMITE_S << " s";
    EXPECT_EQ(0, r.estado) << r.error;
    EXPECT_EQ("", r.error);
    EXPECT_TRUE(Captura_Entera(dir));

    bool completo = false;
    const std::vector<t_error_vg> errores = Lee_Errores(informe, completo);
    ASSERT_TRUE(completo) << "valgrind's report is cut short";
    std::vector<t_error_vg> propios;
    for (const t_error_vg& e : errores)
        if (Marco_Propio(e)) propios.push_back(e);
    if (!errores.empty()) printf("memcheck reported:\n%s", Describe(errores).c_str());
    EXPECT_TRUE(propios.empty()) << "faults in the project's code:\n" << Describe(propios);
}
