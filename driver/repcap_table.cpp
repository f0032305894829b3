// The driver's repeated capabilities, registered at init in this order.
#include "repcap_table.h"

// Gives each repeated capability its value names and the command text that goes with them, as two
// comma-separated lists of equal length that run in parallel: in the DNSType row, Primary stands
// over P and Secondary over S. The numbers in a name and its command need not agree, as CodecInx0
// stands over 1 and CodecInx8 over 9. No value name occurs twice in the table, which matters
// because KnownValueName in skeleton.cpp searches the entries of all capabilities for a name.
// InitSteps hands the table over without a length, so new rows must go before the empty last one.
const ZrCoreRepCap kDriverRepCaps[] = {
    {.name = "instance", .valueNames = "i1,i2,i3,i4,i5,i6,i7,i8,i9,i10,i11,i12,i13,i14,i15,i16", .commands = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
    {.name = "DNSType", .valueNames = "Primary,Secondary", .commands = "P,S"},
    {.name = "service", .valueNames = "FTP,HTTP,DNS,IMS", .commands = "FTP,HTTP,DNS,IMS"},
    {.name = "clientServer", .valueNames = "Client,Server,NAT", .commands = "CLI,SERV,NAT"},
    {.name = "IPerfInstance", .valueNames = "iperf1,iperf2,iperf3,iperf4,iperf5,iperf6,iperf7,iperf8", .commands = "1,2,3,4,5,6,7,8"},
    {.name = "measurement", .valueNames = "Ping,IPerf,Throughput,DNSRequests,IPLogging,IPAnalysis,IPReplay", .commands = "PING,IPER,THR,DNSR,IPL,IPAN,IPR"},
    {.name = "DNSServer", .valueNames = "DNSPrimary,DNSSecondary", .commands = "PRIM,SEC"},
    {.name = "IPVersion", .valueNames = "IPv4,IPv6", .commands = "IPVF,IPVS"},
    {.name = "CodecIdx", .valueNames = "CodecInx0,CodecInx1,CodecInx2,CodecInx3,CodecInx4,CodecInx5,CodecInx6,CodecInx7,CodecInx8", .commands = "1,2,3,4,5,6,7,8,9"},
    {.name = "Index", .valueNames = "IMP1,IMP2,IMP3,IMP4,IMP5,IMP6,IMP7", .commands = "1,2,3,4,5,6,7"},
    {.name = "TraceIndex", .valueNames = "TI1,TI2,TI3,TI4,TI5,TI6,TI7,TI8,TI9,TI10", .commands = "1,2,3,4,5,6,7,8,9,10"},
    {.name = "IMS", .valueNames = "IMS1,IMS2", .commands = "1,2"},
    {.name = "Profile", .valueNames = "P1,P2,P3,P4,P5,P6,P7,P8,P9,P10", .commands = "1,2,3,4,5,6,7,8,9,10"},
    {.name = "Subscriber", .valueNames = "S1,S2,S3,S4,S5", .commands = "1,2,3,4,5"},
    {.name = "UserIndex", .valueNames = "UserIdx1,UserIdx2,UserIdx3,UserIdx4,UserIdx5,UserIdx6,UserIdx7,UserIdx8,UserIdx9,UserIdx10", .commands = "1,2,3,4,5,6,7,8,9,10"},
    {.name = "VirtualSubscriber", .valueNames = "VS1,VS2,VS3,VS4,VS5,VS6,VS7,VS8,VS9,VS10,VS11,VS12,VS13,VS14,VS15,VS16,VS17,VS18,VS19,VS20", .commands = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
    {.name = "UserEquipment", .valueNames = "UE1,UE2,UE3,UE4,UE5", .commands = "1,2,3,4,5"},
    {.name = "QoS", .valueNames = "QoS1,QoS2,QoS3,QoS4,QoS5,QoS6,QoS7,QoS8,QoS9,QoS10,QoS11,QoS12,QoS13,QoS14,QoS15", .commands = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
    {.name = "RAN", .valueNames = "RAN1,RAN2,RAN3,RAN4", .commands = "1,2,3,4"},
    {},
};
