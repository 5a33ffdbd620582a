/*
 * Builds a configuration text by appending formatted lines to one string while counting them. The
 * count steers GenerateConfig: a block of hosts comes first, then whole device sections while they
 * fit, then plain settings as filler up to the requested size. Values derive only from loop
 * indexes, so equal sizes give equal texts.
 */
#include "config_generator.h"

#include <cstdio>
#include <string_view>

namespace zkv::bench {

namespace {

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // One line; printf-style so that numbers vary without a formatting library.
  template <typename... Args>
  void Line(const char* format, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    out_.append(buffer, static_cast<std::size_t>(n));
    out_.push_back('\n');
    // Counts calls, not line feeds, so a format must not contain a newline of its own.
    ++lines_;
  }
  std::size_t lines() const { return lines_; }

 private:
  std::string& out_;
  std::size_t lines_ = 0;
};

// One device section: 44 lines.
constexpr std::size_t kDeviceLines = 44;

// Must make exactly kDeviceLines calls to Line, since GenerateConfig uses that constant to decide
// whether another section fits. The octets a and b stay within 0 to 249: device 1234 gets a = 4
// and b = 234, hence 10.4.234.1.
void WriteDevice(Writer& w, unsigned d) {
  const unsigned a = d / 250 % 250;
  const unsigned b = d % 250;
  w.Line("# controller %05u", d);
  w.Line("device%05u:", d);
  w.Line("  name: cab-%05u", d);
  w.Line("  enabled: %s", d % 7 == 0 ? "false" : "true");
  w.Line("  description: \"cabinet %u, row %u\"", b, a);
  w.Line("  interfaces:");
  w.Line("    eth0:");
  w.Line("      ip: 10.%u.%u.1", a, b);
  w.Line("      mask: 255.255.255.0");
  w.Line("      mtu: 1500");
  w.Line("      vlans:");
  w.Line("        vlan10:");
  w.Line("          id: 10");
  w.Line("          ip: 10.110.%u.%u", a, b);
  w.Line("        vlan20:");
  w.Line("          id: 20");
  w.Line("          ip: 10.120.%u.%u", a, b);
  w.Line("    eth1:");
  w.Line("      ip: 172.16.%u.%u", a, b);
  w.Line("      mask: 255.255.0.0");
  w.Line("      mtu: 9000");
  w.Line("  dns:");
  w.Line("  - 10.%u.%u.253", a, b);
  w.Line("  - 10.%u.%u.254", a, b);
  w.Line("  ntp: [0.pool.ntp.org, 1.pool.ntp.org]");
  w.Line("  servers:");
  // Doubling d keeps server names distinct across devices: device 3 gets scada-6 and scada-7.
  w.Line("  - name: scada-%u", d * 2);
  w.Line("    address: 10.%u.%u.5", a, b);
  w.Line("    port: 2404");
  w.Line("  - name: scada-%u", d * 2 + 1);
  w.Line("    address: 10.%u.%u.6", a, b);
  w.Line("    port: 2404");
  w.Line("  routes:");
  w.Line("    - destination: 10.30.%u.0/24", b);
  w.Line("      via: 10.%u.%u.254", a, b);
  w.Line("    - destination: 10.40.%u.0/24", b);
  w.Line("      via: 10.%u.%u.254", a, b);
  w.Line("  # logging of this controller");
  w.Line("  logging:");
  w.Line("    level: %s", d % 3 == 0 ? "debug" : "info");
  w.Line("    file: /var/log/cab-%05u.log", d);
  w.Line("  note: |");
  w.Line("    Installed by the site team.");
  w.Line("    Checked after commissioning.");
}

}  // namespace

std::string GenerateConfig(std::size_t lines) {
  std::string out;
  out.reserve(lines * 28);
  Writer w(out);
  const std::size_t hosts = lines / 5;
  w.Line("# Generated configuration: %zu lines.", lines);
  w.Line("hosts:");
  for (std::size_t i = 0; i < hosts && w.lines() < lines; ++i) {
    // The index is spread over three octets: host 70000 gets 10.1.17.112.
    w.Line("  host%06zu: 10.%zu.%zu.%zu", i, i >> 16 & 255, i >> 8 & 255, i & 255);
  }
  // The extra 1 in the loop condition leaves room for the "settings:" line. With 20,000 lines,
  // 4,002 are used before the first device, 363 devices bring the count to 19,974, and "settings:"
  // with 25 options fills the rest.
  unsigned device = 0;
  while (w.lines() + kDeviceLines + 1 <= lines) WriteDevice(w, device++);
  // The last few lines: a map of plain settings.
  if (w.lines() < lines) w.Line("settings:");
  for (std::size_t i = 0; w.lines() < lines; ++i) w.Line("  option%zu: %zu", i, i * 3);
  return out;
}

}  // namespace zkv::bench
