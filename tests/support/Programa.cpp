// Programa: fork, exec, capture standard error, wait with a time limit; find the program's
// window and drive it.
#include "Programa.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Reads what is available on the descriptor without blocking; false at end of file.
static bool Lee_Disponible(int fd, std::string& destino) {
    char bloque[4096];
    ssize_t n = read(fd, bloque, sizeof bloque);
    if (n > 0) destino.append(bloque, static_cast<size_t>(n));
    return n != 0 && !(n < 0 && errno != EAGAIN && errno != EINTR);
}

static pid_t programa_en_curso = 0;

pid_t Programa_En_Curso() {
    return programa_en_curso;
}

t_resultado Ejecuta_Programa(const std::string& directorio, const std::vector<std::string>& entorno,
                             const std::function<void()>& durante, double segundos,
                             const std::string& programa) {
    t_resultado r;
    // Made before fork: the child only calls what is safe in a copy of a threaded process.
    const std::string ruta = programa.find('/') != std::string::npos ? programa : "./" + programa;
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
        execl(ruta.c_str(), programa.c_str(), (char*)NULL);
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
    if (durante) durante();

    auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    int estado = 0;
    pid_t hecho = 0;
    while ((hecho = waitpid(pid, &estado, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    programa_en_curso = 0;
    if (hecho == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
    } else {
        r.termino = true;
        if (WIFEXITED(estado)) r.estado = WEXITSTATUS(estado);
    }
    // The child is gone: whatever it wrote is in the pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    abierto = false;
    lector.join();
    while (Lee_Disponible(tubo[0], r.error)) {
    }
    close(tubo[0]);
    return r;
}

t_resultado Ejecuta_Con_Ventana(const std::string& directorio, const std::string& programa,
                                const std::function<void(c_entrada_x&)>& maneja, double segundos,
                                const std::vector<std::string>& entorno,
                                const std::string& titulo) {
    // The window of a test program that has just ended can outlive it for a moment; the window
    // found below must be this program's.
    for (int i = 0; i < 100 && c_entrada_x(titulo, 0).valida(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool vista = false;
    t_resultado r = Ejecuta_Programa(
        directorio, entorno,
        [&] {
            c_entrada_x x(titulo, segundos);
            vista = x.valida();
            if (!vista) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // a dozen frames
            maneja(x);
        },
        segundos, programa);
    r.ventana = vista;
    return r;
}
