// Test support for the connection tests: a started provider on a machine
// with a driver and a fake NFS host, and the credential of an entry decoded
// by libtirpc.
#pragma once

#include "driver_client.h"
#include "fake_host.h"
#include "provider_state.h"
#include "registry_settings.h"
#include "server_list.h"
#include "sknp32_init.h"
#include "sknp32_test_support.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>
#include <rpc/rpc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace connect_test {

inline constexpr const char* kHost = "127.0.0.1";

inline std::vector<uint32_t> sixteen_groups() {
    std::vector<uint32_t> g;
    for (uint32_t i = 0; i < 16; ++i) g.push_back(2001 + i);
    return g;
}

// The directories the host exports (the driver mounts every disk
// connection), made once for the test program and removed at its end.
class ExportDirs {
public:
    ExportDirs() : root_(testservers::make_server_dir("provider-exports")) {
        for (const char* d : {"export/home", "pub", "other", "unc"}) std::filesystem::create_directories(root_ + "/" + d);
    }
    ~ExportDirs() { std::filesystem::remove_all(root_); }
    std::string path(const char* d) const { return root_ + "/" + d; }

private:
    std::string root_;
};

inline testservers::HostConfig host_config() {
    testservers::HostConfig cfg;
    cfg.users.push_back({"alice", "secret", 1001, 100, sixteen_groups(), "/home/alice", 022});
    cfg.users.push_back({"bob", "hunter2", 1002, 101, {}, "/home/bob", 022});
    return cfg;
}

// The configuration with the exports the connection tests connect.
inline testservers::HostConfig with_connect_exports(testservers::HostConfig cfg) {
    static const ExportDirs dirs;
    for (const char* e : {"export", "export/home", "pub", "other", "unc"})
        cfg.exports.push_back({std::string("/") + e, dirs.path(e), {}});
    return cfg;
}

// A machine with the driver, the registry the start-up reads, an empty
// "Servers", the helper's stand-in, and the provider started.
class ProviderMachine {
public:
    explicit ProviderMachine(const std::vector<std::string>& seeds = {"drive-entries=4", "printer-entries=2"})
        : driver_(seeds) {
        using namespace sknp32_test;
        reg_sz(sknp32::kLogonKey, "PrimaryProvider", "Skerryvane");
        reg_sz(sknp32::kMstcpKey, "NameServer", "");
        reg_sz(sknp32::kMstcpKey, "Domain", "");
        reg_bin32(sknp32::kTimeZoneKey, "Bias", 0);
        reg_bin32(sknp32::kTimeZoneKey, "DaylightBias", 0);
        reg_sz(sknp32::kSkerryConfigKey, "central-authentication", "0");
        reg_sz(sknp32::kSkerryConfigKey, sknp32::kServersValue, "");
        machine::set_setting("winsock.hostname", "pc1.example.com");
        install_fake_helper();
        started_ = driver_.loaded() && sknp32::SKNP32Init() == sknp32::kStartDone;
    }
    ~ProviderMachine() {
        sknp32::SKNP32Cleanup();
        sknp32::provider_state() = sknp32::ProviderState{};
    }
    bool started() const { return started_; }

private:
    machine::TempMachine machine_;
    driver::TestDriver driver_;
    bool started_ = false;
};

inline std::string servers() {
    std::string s;
    sknp32_test::reg_text(sknp32::kSkerryConfigKey, sknp32::kServersValue, s);
    return s;
}

// The AUTH_UNIX credential of an entry as libtirpc reads it.
struct DecodedCred {
    bool ok = false;
    uint32_t stamp = 0;
    std::string machine;
    uint32_t uid = 0, gid = 0;
    std::vector<uint32_t> groups;
    bool null_verifier = false;
};

inline DecodedCred decode_cred(const sk::MNT_ENTRY& e) {
    DecodedCred d;
    XDR x;
    xdrmem_create(&x, reinterpret_cast<char*>(const_cast<uint8_t*>(e.mnt_cred)), e.mnt_cred_len.get(), XDR_DECODE);
    opaque_auth cred{}, verf{};
    if (!xdr_opaque_auth(&x, &cred)) return d;
    const bool verf_ok = xdr_opaque_auth(&x, &verf);
    d.null_verifier = verf_ok && verf.oa_flavor == AUTH_NONE && verf.oa_length == 0 && XDR_GETPOS(&x) == e.mnt_cred_len.get();
    if (cred.oa_flavor == AUTH_UNIX) {
        XDR b;
        xdrmem_create(&b, cred.oa_base, cred.oa_length, XDR_DECODE);
        authunix_parms p{};
        if (xdr_authunix_parms(&b, &p)) {
            d.ok = true;
            d.stamp = static_cast<uint32_t>(p.aup_time);
            d.machine = p.aup_machname;
            d.uid = p.aup_uid;
            d.gid = p.aup_gid;
            d.groups.assign(p.aup_gids, p.aup_gids + p.aup_len);
        }
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_authunix_parms), reinterpret_cast<char*>(&p));
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_opaque_auth), reinterpret_cast<char*>(&cred));
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_opaque_auth), reinterpret_cast<char*>(&verf));
    return d;
}

}  // namespace connect_test
