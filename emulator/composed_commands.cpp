/*
 * Holds the constant rows from which CommandTree's constructor adds headers beyond the attribute
 * table. Each header is expanded over its placeholders, whose names must match a repeated
 * capability exactly, or the row yields no headers. Answers are passed on verbatim, so a string
 * result has to carry its own quotes, as the self-test text does. A command-only row leaves its
 * answer empty, and a merged attribute then answers in its place. The walk stops at the first row
 * without a header, so new rows must go before the closing empty one.
 */
#include "composed_commands.h"

namespace tvx::emu {

namespace {
// A flow's record (its longest form; readers of shorter ones stop early), and
// the reliability indicator with one whole entry of the TCP and the IP
// connectivity analyses.
constexpr const char* kFlowRecord = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
// Fourteen values: the indicator and an entry of thirteen. Simulating a second entry would take
// thirteen more, 27 in all, since the text is sent as it stands and nothing here pads it. The
// IPAN:TCP:ALL row uses it.
constexpr const char* kTcpEntries = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";
// Seventeen values, the indicator and an entry of sixteen, used by the IPAN:IPC:ALL row. The entry
// is longer than the TCP one, so the two constants are not interchangeable.
constexpr const char* kConnectivityEntries = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
}  // namespace

// Answers: result records and arrays start with the reliability indicator 0;
// lists and catalogs are empty until something is added; states are idle.
const ComposedCommand kComposedCommands[] = {
    // The core's default setup and self-test.
    {.header = "FORM:BASE", .command = true, .query = true, .answer = "ASC,10"},
    {.header = "FORM", .command = true, .query = true, .answer = "ASC"},
    {.header = "SYST:DISP:UPD", .command = true, .query = true, .answer = "0"},
    {.header = "DIAG:SERV:STES:RES", .query = true, .answer = "\"Self-test passed\""},

    // LAN, DNS, FTP.
    {.header = "CONF:DATA:CONT:DNS:FOR:UDHC", .command = true},
    {.header = "SENS:DATA:CONT:DNS:TEST:RES", .query = true, .answer = "NONE,NONE,NONE,NONE,NONE,NONE"},

    // IMS servers: registrations, catalogs, logs, messages.
    {.header = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:REG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:SUB", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:SMS:SEND", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:COMM:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:REC:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:UPD:EVS:SEND:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:EVS:COMM:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:EVS:REC:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:EVS:SEND:BITR:RANG", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:FORW", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:AUD", .command = true},
    {.header = "CONF:DATA:CONT:IMS{IMS}:REL:CALL:ID", .query = true, .answer = "0"},
    {.header = "SENS:DATA:CONT:IMS{IMS}:EVEN", .query = true, .answer = "INV,INV,INV,INV"},
    {.header = "SENS:DATA:CONT:IMS{IMS}:GINF", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:HIST", .query = true, .answer = "INV,INV,INV,INV,INV,INV"},
    {.header = "SENS:DATA:CONT:IMS{IMS}:PCSC:CAT", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:SUBS:CAT", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:VIRT:CAT", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:SMS:REC", .query = true, .answer = "TGPP,\"\""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:MTC:DEST:LIST", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:MTSM:DEST:LIST", .query = true, .answer = ""},
    {.header = "SENS:DATA:CONT:EPDG:CONN:IMSI", .query = true, .answer = ""},

    // Measurement configuration.
    {.header = "CONF:DATA:MEAS{instance}:IPAN:IPCS:PRTS:RANG", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:IPAN:RES:ALL", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:IPAN:IPC:FILT:EXT", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:IPR:CRE", .command = true, .query = true, .answer = ""},
    {.header = "CONF:DATA:MEAS{instance}:IPR:INT", .command = true, .query = true, .answer = ""},
    {.header = "CONF:DATA:MEAS{instance}:IPR:ITER", .command = true, .query = true, .answer = ""},
    {.header = "CONF:DATA:MEAS{instance}:NIMP{Index}:PRAN", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:PRAN", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:SRCP", .command = true},
    {.header = "CONF:DATA:MEAS{instance}:RAN:CAT", .query = true, .answer = ""},
    {.header = "CONF:DATA:MEAS{instance}:RAN:THR:CAT", .query = true, .answer = ""},

    // Ping, iPerf, throughput, DNS requests.
    {.header = "FETC:DATA:MEAS{instance}:PING", .query = true, .answer = "0"},
    {.header = "READ:DATA:MEAS{instance}:PING", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:PING:OVER", .query = true, .answer = "0,0,0,0"},
    {.header = "FETC:DATA:MEAS{instance}:IPER:ALL", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:IPER:PACK", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:IPER:CLI", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:IPER:CLI", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:IPER:SERV", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:IPER:SERV", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:{measurement}:STAT:ALL", .query = true, .answer = "OFF,INV,INV"},
    {.header = "FETC:DATA:MEAS{instance}:THR:TRAC:OVER:DLIN", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:TRAC:OVER:ULIN", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:TRAC:OVER:DLIN", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:TRAC:OVER:ULIN", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:RAN:ULIN{RAN}", .query = true, .answer = "0,0,0,0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:RAN:DLIN{RAN}", .query = true, .answer = "0,0,0,0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:RAN:ULIN{RAN}", .query = true, .answer = "0,0,0,0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:RAN:DLIN{RAN}", .query = true, .answer = "0,0,0,0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:RAN:TOT:SUM:ULIN", .query = true, .answer = "0,0,0,0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:RAN:TOT:SUM:DLIN", .query = true, .answer = "0,0,0,0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:RAN:TOT:SUM:ULIN", .query = true, .answer = "0,0,0,0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:RAN:TOT:SUM:DLIN", .query = true, .answer = "0,0,0,0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:TRAC:RAN:ULIN{RAN}:CURR", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:THR:TRAC:RAN:DLIN{RAN}:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:TRAC:RAN:ULIN{RAN}:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:THR:TRAC:RAN:DLIN{RAN}:CURR", .query = true, .answer = "0,0"},
    {.header = "SENS:DATA:MEAS{instance}:DNSR", .query = true, .answer = "0"},

    // Audio delay.
    {.header = "FETC:DATA:MEAS{instance}:ADEL:STAT", .query = true, .answer = "OFF"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:STAT:ALL", .query = true, .answer = "OFF,INV,INV"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:DLIN", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:ULIN", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TAL", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TAUL", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:DLIN", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:ULIN", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TAL", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TAUL", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TRAC:DLIN:CURR", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TRAC:ULIN:CURR", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TRAC:TAL:CURR", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:ADEL:TRAC:TAUL:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TRAC:DLIN:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TRAC:ULIN:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TRAC:TAL:CURR", .query = true, .answer = "0,0"},
    {.header = "READ:DATA:MEAS{instance}:ADEL:TRAC:TAUL:CURR", .query = true, .answer = "0,0"},

    // IP analysis results.
    {.header = "FETC:DATA:MEAS{instance}:IPAN:DPCP:DPAP", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:DPCP:DPC", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:DPCP:DPL", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:DPCP:DPPR", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:FTTR:TRAC{TraceIndex}:FTHR", .query = true, .answer = "0,0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:FTTR:TRIG:END", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:FTTR:TRIG:STAR", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPC:ALL", .query = true, .answer = kConnectivityEntries},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:ALL", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:NEG", .query = true, .answer = "\"\""},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:NEG:ECPF", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:CIPS", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:COMP", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:ECPF", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:ECUR", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:SHAL", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:CAPP:HAND:OFF:SRIN", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:PRTS:EVEN:LOG", .query = true, .answer = "\"\",\"\""},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:IPCS:PRTS", .query = true, .answer = "0"},
    {.header = "FETC:DATA:MEAS{instance}:IPAN:TCP:ALL", .query = true, .answer = kTcpEntries},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:IPC:AFL", .query = true, .answer = kFlowRecord},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:IPC:FLOW", .query = true, .answer = kFlowRecord},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:IPC:STAT", .query = true, .answer = "0,0,0,0"},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:TCP:DET", .query = true, .answer = kFlowRecord},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:TCP:FLOW", .query = true, .answer = kFlowRecord},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:VOIM:BITR:CMR", .query = true, .answer = "0,0,0,0,0,0,0,0,0,0,0,0"},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:VOIM:FLOW", .query = true, .answer = "\"\""},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:VOIM:JITT", .query = true, .answer = "0"},
    {.header = "SENS:DATA:MEAS{instance}:IPAN:VOIM:PERD", .query = true, .answer = "0"},

    // IP replay.
    {.header = "FETC:DATA:MEAS{instance}:IPR:FIL", .query = true, .answer = ""},
    {.header = "SENS:DATA:MEAS{instance}:IPR:INF", .query = true, .answer = "0,0,0,0,INV,INV"},
    {.header = "SENS:DATA:MEAS{instance}:IPR:PROG", .query = true, .answer = "\"\",0"},
    {.header = "SENS:DATA:MEAS{instance}:IPR:TRAF", .query = true, .answer = "TCP,0,\"0.0.0.0\",0,\"0.0.0.0\",0"},
    {},
};

}  // namespace tvx::emu
