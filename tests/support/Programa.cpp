// Programa: fork, exec, capture standard error, wait for the end with a limit only a hang
// reaches; find the program's window, count its frames (Cuenta_GL) and drive it.
#include "Programa.h"

#include "Pruebas_GL.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const double LIMITE_CUELGUE_S = 300.0;

// Frames a program presents before it is driven: by then its loop runs and reads its input.
static const long CUADROS_ANTES_DE_MANEJAR = 3;

// The environment entry that names Cuenta_GL's report.
static const std::string VARIABLE_INFORME = "IMPOSTORES_CUENTA_GL=";

// The title the frame controller gives its window.
static const char* const TITULO_VENTANA = "Quelvaro.";

//----------------------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------------------

static pid_t programa_en_curso = 0;
// The Cuenta_GL report of the run in course, "" when its frames are not counted.
static std::string informe_en_curso;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Reads what is available on the descriptor without blocking; false at end of file.
static bool Lee_Disponible(int fd, std::string& destino) {
    char bloque[4096];
    ssize_t n = read(fd, bloque, sizeof bloque);
    if (n > 0) destino.append(bloque, static_cast<size_t>(n));
    return n != 0 && !(n < 0 && errno != EAGAIN && errno != EINTR);
}

// Whether the process has ended, without collecting its status (Ejecuta_Programa does that).
static bool Ha_Terminado(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// The Cuenta_GL report named in an environment, or "".
static std::string Informe_En(const std::vector<std::string>& entorno) {
    for (const std::string& e : entorno)
        if (e.compare(0, VARIABLE_INFORME.size(), VARIABLE_INFORME) == 0)
            return e.substr(VARIABLE_INFORME.size());
    return "";
}

bool Espera_Hasta(const std::function<bool()>& hecho, double segundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!hecho()) {
        if (std::chrono::steady_clock::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

pid_t Programa_En_Curso() {
    return programa_en_curso;
}

t_resultado Ejecuta_Programa(const std::string& directorio, const std::vector<std::string>& entorno,
                             const std::function<void()>& durante, double segundos,
                             const std::string& programa,
                             const std::vector<std::string>& argumentos) {
    t_resultado r;
    // Made before fork: the child only calls what is safe in a copy of a threaded process.
    const std::string ruta = "./" + programa;
    std::vector<char*> argv = {const_cast<char*>(programa.c_str())};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(tubo[1], 2);
        close(tubo[0]);
        close(tubo[1]);
        if (chdir(directorio.c_str()) != 0) _exit(127);
        for (const std::string& e : entorno)
            putenv(const_cast<char*>(e.c_str()));
        execv(ruta.c_str(), argv.data());
        _exit(127);
    }
    close(tubo[1]);
    fcntl(tubo[0], F_SETFL, O_NONBLOCK);

    // The program's error stream is drained in the background so that it never blocks on it.
    std::atomic<bool> abierto(true);
    std::thread lector([&] {
        while (abierto) {
            pollfd p = {tubo[0], POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && !Lee_Disponible(tubo[0], r.error)) break;
        }
    });

    programa_en_curso = pid;
    informe_en_curso = Informe_En(entorno);
    if (durante) durante();

    int estado = 0;
    pid_t hecho = 0;
    Espera_Hasta([&] { return (hecho = waitpid(pid, &estado, WNOHANG)) != 0; }, segundos);
    programa_en_curso = 0;
    informe_en_curso.clear();
    if (hecho == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
    } else {
        r.termino = true;
        if (WIFEXITED(estado)) r.estado = WEXITSTATUS(estado);
    }
    // The child is gone: whatever it wrote is in the pipe, read below up to its end.
    abierto = false;
    lector.join();
    while (Lee_Disponible(tubo[0], r.error)) {
    }
    close(tubo[0]);
    return r;
}

bool Espera_Cuadros(long n, double segundos) {
    if (informe_en_curso.empty()) {
        ADD_FAILURE() << "Espera_Cuadros: the frames of this run are not counted";
        return false;
    }
    const std::string informe = informe_en_curso;
    const pid_t pid = programa_en_curso;
    const long desde = std::max(0L, Lee_Cuenta_GL(informe).cuadros);
    long vistos = desde;
    Espera_Hasta(
        [&] {
            vistos = Lee_Cuenta_GL(informe).cuadros;
            return vistos >= desde + n || Ha_Terminado(pid);
        },
        segundos);
    return vistos >= desde + n;
}

t_resultado Ejecuta_Con_Ventana(const std::string& directorio, const std::string& programa,
                                const std::function<void(c_entrada_x&)>& maneja, double segundos,
                                const std::vector<std::string>& entorno,
                                const std::vector<std::string>& argumentos) {
    // The window of a test program that has just ended can outlive it for a moment (the X
    // server has yet to hear that its connection closed); the window found below must be this
    // program's.
    Espera_Hasta([] { return !c_entrada_x(TITULO_VENTANA, 0).valida(); }, segundos);
    // The frames counted in a scratch folder of their own, apart from the run directory, which
    // a test may have made unwritable.
    std::vector<std::string> con_cuenta = entorno;
    if (Informe_En(entorno).empty()) {
        const std::vector<std::string> cuenta =
            Entorno_Cuenta_GL(Directorio_Temporal() + "/cuadros");
        con_cuenta.insert(con_cuenta.end(), cuenta.begin(), cuenta.end());
    }
    bool vista = false;
    t_resultado r = Ejecuta_Programa(
        directorio, con_cuenta,
        [&] {
            const pid_t pid = Programa_En_Curso();
            // Until the window is listed, or the program ended without one.
            Espera_Hasta(
                [&] { return c_entrada_x(TITULO_VENTANA, 0).valida() || Ha_Terminado(pid); },
                segundos);
            c_entrada_x x(TITULO_VENTANA, 0);
            vista = x.valida();
            if (!vista) return;
            Espera_Cuadros(CUADROS_ANTES_DE_MANEJAR, segundos);
            maneja(x);
        },
        segundos, programa, argumentos);
    r.ventana = vista;
    return r;
}

//----------------------------------------------------------------------------------------------
// The Cuenta_GL report
//----------------------------------------------------------------------------------------------

std::vector<std::string> Entorno_Cuenta_GL(const std::string& informe) {
    // A sanitized program checks that its runtime comes first among the libraries; a library
    // preloaded ahead of it is wanted here.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string opciones = std::string("ASAN_OPTIONS=") + (asan ? asan : "");
    if (asan && *asan) opciones += ":";
    opciones += "verify_asan_link_order=0";
    return {std::string("LD_PRELOAD=") + CUENTA_GL_SO, VARIABLE_INFORME + informe, opciones};
}

t_cuenta_gl Lee_Cuenta_GL(const std::string& informe) {
    t_cuenta_gl c;
    std::ifstream f(informe);
    std::string nombre;
    long valor;
    while (f >> nombre >> valor) {
        if (nombre == "pid")
            c.pid = valor;
        else if (nombre == "cuadros")
            c.cuadros = valor;
        else if (nombre == "texturas")
            c.texturas = valor;
        else if (nombre == "listas")
            c.listas = valor;
        else if (nombre == "cierre_texturas")
            c.cierre_texturas = valor;
        else if (nombre == "cierre_listas")
            c.cierre_listas = valor;
    }
    return c;
}
