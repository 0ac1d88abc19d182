// Fiabilidad: resident memory read from /proc.
#include "Fiabilidad.h"

#include <fstream>
#include <sstream>

long Memoria_Residente_KB(long pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linea;
    while (std::getline(f, linea)) {
        // Only the VmRSS line counts; its number follows the six-character label, so "VmRSS:
        // 5120 kB" gives 5120.
        if (linea.compare(0, 6, "VmRSS:") != 0) continue;
        std::istringstream campos(linea.substr(6));
        long kb = -1;
        campos >> kb;
        return kb;
    }
    // Reached when the file cannot be opened or has no VmRSS line.
    return -1;
}
