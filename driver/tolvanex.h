/* tolvanex: instrument driver for the data application unit (KEV) of the VQM
 * radio communication tester. Flat C interface; compiles as C99 and as C++. */
#ifndef TOLVANEX_H
#define TOLVANEX_H

#include "vitypes.h"

#if defined(__GNUC__)
#define TOLVANEX_API __attribute__((visibility("default")))
#else
#define TOLVANEX_API
#endif

/* Status codes of the driver core (errors 0xBFFCxxxx, warnings 0x3FFCxxxx).
 * VISA's own codes (VI_ERROR_TMO, ...) pass through unchanged. */
#define TOLVANEX_SUCCESS ((ViStatus)0)
#define TOLVANEX_ERROR_UNRECOVERABLE ((ViStatus)0xBFFC0000L)
#define TOLVANEX_ERROR_PARAMETER1 ((ViStatus)0xBFFC0001L)
#define TOLVANEX_ERROR_PARAMETER2 ((ViStatus)0xBFFC0002L)
#define TOLVANEX_ERROR_PARAMETER3 ((ViStatus)0xBFFC0003L)
#define TOLVANEX_ERROR_PARAMETER4 ((ViStatus)0xBFFC0004L)
#define TOLVANEX_ERROR_PARAMETER5 ((ViStatus)0xBFFC0005L)
#define TOLVANEX_ERROR_PARAMETER6 ((ViStatus)0xBFFC0006L)
#define TOLVANEX_ERROR_PARAMETER7 ((ViStatus)0xBFFC0007L)
#define TOLVANEX_ERROR_PARAMETER8 ((ViStatus)0xBFFC0008L)
#define TOLVANEX_ERROR_INVALID_ATTRIBUTE ((ViStatus)0xBFFC000CL)
#define TOLVANEX_ERROR_ATTR_NOT_WRITABLE ((ViStatus)0xBFFC000DL)
#define TOLVANEX_ERROR_ATTR_NOT_READABLE ((ViStatus)0xBFFC000EL)
#define TOLVANEX_ERROR_INVALID_PARAMETER ((ViStatus)0xBFFC000FL)
#define TOLVANEX_ERROR_INVALID_VALUE ((ViStatus)0xBFFC0010L)
#define TOLVANEX_ERROR_ID_QUERY_FAILED ((ViStatus)0xBFFC0011L)
#define TOLVANEX_ERROR_INVALID_RESPONSE ((ViStatus)0xBFFC0012L)
#define TOLVANEX_ERROR_INVALID_TYPE ((ViStatus)0xBFFC0014L)
#define TOLVANEX_ERROR_INVALID_RANGE_TABLE ((ViStatus)0xBFFC001CL)
#define TOLVANEX_ERROR_INVALID_REPCAP_NAME ((ViStatus)0xBFFC0020L)
#define TOLVANEX_ERROR_NULL_POINTER ((ViStatus)0xBFFC0058L)
#define TOLVANEX_ERROR_UNEXPECTED_RESPONSE ((ViStatus)0xBFFC0059L)
#define TOLVANEX_ERROR_DATA_TOO_LONG ((ViStatus)0xBFFC006CL)
#define TOLVANEX_ERROR_MAX_SESSIONS ((ViStatus)0xBFFC006DL)
#define TOLVANEX_ERROR_ALLOCATION ((ViStatus)0xBFFC006EL)
#define TOLVANEX_ERROR_INSTRUMENT_STATUS ((ViStatus)0xBFFC0101L)
#define TOLVANEX_ERROR_NOT_SUPPORTED ((ViStatus)0xBFFC0112L)
#define TOLVANEX_ERROR_OPTION_NOT_PRESENT ((ViStatus)0xBFFC09F1L)
#define TOLVANEX_ERROR_MODEL_NOT_PRESENT ((ViStatus)0xBFFC09F2L)
#define TOLVANEX_ERROR_INVALID_SESSION ((ViStatus)0xBFFC1190L)
#define TOLVANEX_ERROR_REPCAP_TABLE_EXISTS ((ViStatus)0xBFFC6002L)
#define TOLVANEX_WARN_STATUS_NOT_CHECKED ((ViStatus)0x3FFC006AL)

/* Status codes of the instrument layer. */
#define TOLVANEX_WARN_UNCALIBRATED ((ViStatus)0x3FFC2001L)
#define TOLVANEX_WARN_OVERRANGE ((ViStatus)0x3FFC2002L)
#define TOLVANEX_ERROR_MAX_TIME_EXCEEDED ((ViStatus)0xBFFC2001L)
#define TOLVANEX_ERROR_RESPONSE_INCORRECT ((ViStatus)0xBFFC2002L)
#define TOLVANEX_ERROR_INSTRUMENT_STATE ((ViStatus)0xBFFC2003L)
#define TOLVANEX_ERROR_RELIABILITY ((ViStatus)0xBFFC4004L)

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Initialisation and close ---- */

/* Opens a session on resourceName; the same as tolvanex_InitWithOptions with
 * an empty option string. */
TOLVANEX_API ViStatus tolvanex_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                    ViSession* instrumentHandle);
/* Opens a session; optionString holds comma-separated name=value items
 * (e.g. "Simulate=1,RangeCheck=0"). */
TOLVANEX_API ViStatus tolvanex_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                               ViString optionString, ViSession* instrumentHandle);
/* Closes the VISA sessions and frees the session. */
TOLVANEX_API ViStatus tolvanex_close(ViSession instrumentHandle);

/* ---- Errors ---- */

/* The message of a status code; errorMessage holds at least 256 characters. */
TOLVANEX_API ViStatus tolvanex_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]);
/* Reads and clears the error information: code and a description of at most
 * bufferSize - 1 characters. */
TOLVANEX_API ViStatus tolvanex_GetError(ViSession instrumentHandle, ViStatus* code, ViInt32 bufferSize,
                                        ViChar description[]);
/* Clears the error information. */
TOLVANEX_API ViStatus tolvanex_ClearError(ViSession instrumentHandle);

/* ---- Utility functions ---- */
/* Functions that copy a response into a caller buffer return the size it would
 * have needed (a positive number) when it did not fit; the text is cut. */

/* Clears and resets the instrument, then applies the driver's default setup. */
TOLVANEX_API ViStatus tolvanex_reset(ViSession instrumentHandle);
/* Runs the instrument's self-test: result 0 passed; selfTestMessage holds at
 * least 48 characters. */
TOLVANEX_API ViStatus tolvanex_self_test(ViSession instrumentHandle, ViInt16* selfTestResult,
                                         ViChar selfTestMessage[]);
/* Reads the detailed self-test results. */
TOLVANEX_API ViStatus tolvanex_SelfTestResults(ViSession instrumentHandle, ViInt32 bufferSize, ViChar results[]);
/* Reads the driver revision and the instrument firmware revision (256
 * characters each). */
TOLVANEX_API ViStatus tolvanex_revision_query(ViSession instrumentHandle, ViChar instrumentDriverRevision[],
                                              ViChar firmwareRevision[]);
/* Reads the SCPI version of the instrument into length characters. */
TOLVANEX_API ViStatus tolvanex_SystemVersion(ViSession instrumentHandle, ViInt32 length, ViChar systemVersion[]);
/* Reads all pending instrument errors, one message per line (errorMessage
 * holds 1024 characters), and the code of the first. */
TOLVANEX_API ViStatus tolvanex_error_query(ViSession instrumentHandle, ViInt32* errorCode, ViChar errorMessage[]);
/* Reads the instrument's whole error queue as it answers it. */
TOLVANEX_API ViStatus tolvanex_ErrorList(ViSession instrumentHandle, ViInt32 bufferSize, ViChar errors[]);
/* The text of a measurement's reliability indicator (at most 70 characters and
 * the terminator); 0 only for code 0. */
TOLVANEX_API ViStatus tolvanex_ReliabilityIndicator(ViSession instrumentHandle, ViInt32 reliabilityCode,
                                                    ViChar reliabilityMessage[]);
/* Sets the time in ms that operation-complete waits allow. */
TOLVANEX_API ViStatus tolvanex_SetOPCTimeout(ViSession instrumentHandle, ViInt32 timeout);
/* Reads the time in ms that operation-complete waits allow. */
TOLVANEX_API ViStatus tolvanex_GetOPCTimeout(ViSession instrumentHandle, ViInt32* timeout);
/* Sets the I/O timeout in ms. */
TOLVANEX_API ViStatus tolvanex_SetVISATimeout(ViSession instrumentHandle, ViUInt32 visaTimeout);
/* Reads the I/O timeout in ms (left unchanged in simulation). */
TOLVANEX_API ViStatus tolvanex_GetVISATimeout(ViSession instrumentHandle, ViUInt32* visaTimeout);
/* Presets the instrument ("SYST:PRES"). */
TOLVANEX_API ViStatus tolvanex_Preset(ViSession instrumentHandle);
/* Clears the device, the error queue and the status registers. */
TOLVANEX_API ViStatus tolvanex_ClearStatus(ViSession instrumentHandle);
/* Reads the identification string (256 characters). */
TOLVANEX_API ViStatus tolvanex_IDQueryResponse(ViSession instrumentHandle, ViChar idQueryResponse[]);
/* Sends "*WAI": later commands run once all earlier ones are done. */
TOLVANEX_API ViStatus tolvanex_ProcessAllPreviousCommands(ViSession instrumentHandle);
/* Sends "*OPC?" and reads its answer. */
TOLVANEX_API ViStatus tolvanex_QueryOPC(ViSession instrumentHandle, ViInt32* opc);
/* Switches option checking, range checking and the instrument status check. */
TOLVANEX_API ViStatus tolvanex_ConfigureErrorChecking(ViSession instrumentHandle, ViBoolean optionChecking,
                                                      ViBoolean rangeChecking, ViBoolean statusChecking);
/* Switches reading the instrument's error queue when the status check finds an error. */
TOLVANEX_API ViStatus tolvanex_ConfigureAutoSystemErrQuery(ViSession instrumentHandle, ViBoolean autoSystErrQuery);
/* Switches the session lock for calls from several threads. */
TOLVANEX_API ViStatus tolvanex_ConfigureMultiThreadLocking(ViSession instrumentHandle, ViBoolean multiThreadLocking);
/* Sends a command as given (no status check). */
TOLVANEX_API ViStatus tolvanex_WriteInstrData(ViSession instrumentHandle, ViString writeBuffer);
/* Reads one whole response without its final line feed; numBytesRead gets
 * its full length (no status check). */
TOLVANEX_API ViStatus tolvanex_ReadInstrData(ViSession instrumentHandle, ViInt32 numberofBytesToRead,
                                             ViChar readBuffer[], ViUInt32* numBytesRead);
/* Sends a query and reads its answer as a ViBoolean. */
TOLVANEX_API ViStatus tolvanex_QueryViBoolean(ViSession instrumentHandle, ViString command, ViBoolean* value);
/* Sends a query and reads its answer as a ViInt32. */
TOLVANEX_API ViStatus tolvanex_QueryViInt32(ViSession instrumentHandle, ViString command, ViInt32* value);
/* Sends a query and reads its answer as a ViReal64. */
TOLVANEX_API ViStatus tolvanex_QueryViReal64(ViSession instrumentHandle, ViString command, ViReal64* value);
/* Sends a query and reads its answer as a text of at most bufferSize - 1 characters. */
TOLVANEX_API ViStatus tolvanex_QueryViString(ViSession instrumentHandle, ViString command, ViInt32 bufferSize,
                                             ViChar value[]);
/* Sends a command and waits for operation complete (timeout in ms, 0: the
 * OPC timeout). */
TOLVANEX_API ViStatus tolvanex_WriteCommandWithOPCSync(ViSession instrumentHandle, ViString writeBuffer,
                                                       ViUInt32 timeout);
/* Sends a query, waits for operation complete and reads the trimmed answer;
 * numBytesRead (may be NULL) gets its full length. */
TOLVANEX_API ViStatus tolvanex_QueryWithOPCSync(ViSession instrumentHandle, ViString writeBuffer, ViUInt32 timeout,
                                                ViInt32 bufferSize, ViChar readBuffer[], ViUInt32* numBytesRead);
/* Copies the instrument file source into the host file destination. */
TOLVANEX_API ViStatus tolvanex_ReadToFileFromInstrument(ViSession instrumentHandle, ViString source,
                                                        ViString destination);
/* Copies the host file source into the instrument file destination. */
TOLVANEX_API ViStatus tolvanex_WriteFromFileToInstrument(ViSession instrumentHandle, ViString source,
                                                         ViString destination);
/* ---- End of the utility functions ---- */

/* ---- Attribute access ---- */
/* repeatedCapabilityName selects the repeated capabilities, e.g. "IMS2,VS7";
 * empty or NULL selects their default values. */

/* Sets an attribute from a ViInt32 value. */
TOLVANEX_API ViStatus tolvanex_SetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                   ViUInt32 attributeID, ViInt32 attributeValue);
/* Sets an attribute from a ViReal64 value. */
TOLVANEX_API ViStatus tolvanex_SetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViReal64 attributeValue);
/* Sets an attribute from a text; an event attribute sends its command alone. */
TOLVANEX_API ViStatus tolvanex_SetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViString attributeValue);
/* Sets an attribute from a ViBoolean value. */
TOLVANEX_API ViStatus tolvanex_SetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViBoolean attributeValue);
/* Sets an attribute from a ViSession value. */
TOLVANEX_API ViStatus tolvanex_SetAttributeViSession(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViSession attributeValue);
/* Reads an attribute as a ViInt32. */
TOLVANEX_API ViStatus tolvanex_GetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                   ViUInt32 attributeID, ViInt32* attributeValue);
/* Reads an attribute as a ViReal64. */
TOLVANEX_API ViStatus tolvanex_GetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViReal64* attributeValue);
/* Reads an attribute as a text of at most bufferSize - 1 characters. */
TOLVANEX_API ViStatus tolvanex_GetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViInt32 bufferSize,
                                                    ViChar attributeValue[]);
/* Reads an attribute as a ViBoolean. */
TOLVANEX_API ViStatus tolvanex_GetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViBoolean* attributeValue);
/* Reads an attribute as a ViSession. */
TOLVANEX_API ViStatus tolvanex_GetAttributeViSession(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViSession* attributeValue);
/* Checks a ViInt32 value against an attribute without sending anything. */
TOLVANEX_API ViStatus tolvanex_CheckAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViInt32 attributeValue);
/* Checks a ViReal64 value against an attribute without sending anything. */
TOLVANEX_API ViStatus tolvanex_CheckAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViUInt32 attributeID, ViReal64 attributeValue);
/* Checks a text against an attribute without sending anything. */
TOLVANEX_API ViStatus tolvanex_CheckAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViUInt32 attributeID, ViString attributeValue);
/* Checks a ViBoolean value against an attribute without sending anything. */
TOLVANEX_API ViStatus tolvanex_CheckAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViUInt32 attributeID, ViBoolean attributeValue);
/* Checks a ViSession value against an attribute without sending anything. */
TOLVANEX_API ViStatus tolvanex_CheckAttributeViSession(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViUInt32 attributeID, ViSession attributeValue);
/* The value name at the 0-based index of one of the attribute's repeated
 * capabilities, e.g. "IMS2" for "IMS" and 1. */
TOLVANEX_API ViStatus tolvanex_GetAttributeRepCapName(ViSession instrumentHandle, ViUInt32 attributeID,
                                                      ViString repcapNameID, ViInt32 index, ViInt32 bufferSize,
                                                      ViChar repcapname[]);
/* The names of the repeated capabilities the attribute uses, comma-separated
 * (bufferSize 1..64). */
TOLVANEX_API ViStatus tolvanex_GetAttributeRepeatedCapabilityIds(ViSession instrumentHandle, ViUInt32 attributeID,
                                                                 ViInt32 bufferSize,
                                                                 ViChar repeatedCapabilityId_s[]);
/* All value names of one of the attribute's repeated capabilities,
 * comma-separated (bufferSize 1..64). */
TOLVANEX_API ViStatus tolvanex_GetAttributeRepeatedCapabilityIdNames(ViSession instrumentHandle,
                                                                     ViUInt32 attributeID,
                                                                     ViString repeatedCapabilityId,
                                                                     ViInt32 bufferSize,
                                                                     ViChar repeatedCapabilityIdName_s[]);

/* ---- Network and servers: unit state, services, LAN, IPv4, IPv6, DNS, FTP, HTTP ---- */

/* Switches the whole unit on (1) or off (0), allowing it timeout ms; the I/O
 * timeout returns to its previous value afterwards. */
TOLVANEX_API ViStatus tolvanex_ConfigureKEVState(ViSession instrumentHandle, ViInt32 timeout, ViBoolean kevState);
/* Switches one server on or off: service 0 FTP, 1 HTTP, 2 DNS, 3 IMS. */
TOLVANEX_API ViStatus tolvanex_ConfigureServiceState(ViSession instrumentHandle, ViInt32 service,
                                                     ViBoolean serviceState);
/* Sets the maximum transmission unit, 552..4096 bytes. */
TOLVANEX_API ViStatus tolvanex_ConfigureMTU(ViSession instrumentHandle, ViInt32 maximumTransmissionUnit);
/* Reads the LAN link status: 0 not connected, 1 connected. */
TOLVANEX_API ViStatus tolvanex_QueryLANStatus(ViSession instrumentHandle, ViInt32* lanStatus);

/* Selects the IPv4 address setup: 0 automatic, 1 static, 2 DHCP. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressSetupMode(ViSession instrumentHandle, ViInt32 mode);
/* Sets the static IPv4 address and subnet mask. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4IPAddress(ViSession instrumentHandle, ViString address,
                                                      ViString subnetMask);
/* Sets the static IPv4 gateway. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4GatewayAddress(ViSession instrumentHandle, ViString gatewayIP);
/* Adds an additional static IPv4 address. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressAdd(ViSession instrumentHandle, ViString address);
/* Deletes an additional static IPv4 address. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressDelete(ViSession instrumentHandle, ViString address);
/* Sets the IKEv2 attribute type with which the ePDG hands out P-CSCF IPv4 addresses. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv4Type(ViSession instrumentHandle, ViInt32 type);
/* Reads the IPv4 addresses of one setup (mode 0 automatic, 1 static, 2 DHCP)
 * as a comma-separated list and their number. */
TOLVANEX_API ViStatus tolvanex_QueryIPv4AddressesCatalog(ViSession instrumentHandle, ViInt32 mode, ViInt32 bufferSize,
                                                         ViChar addresesList[], ViInt32* numberofAddresses);
/* Reads the current IPv4 address, subnet mask and gateway. */
TOLVANEX_API ViStatus tolvanex_QueryIPv4NetworkSettings(ViSession instrumentHandle, ViInt32 bufferSize,
                                                        ViChar address[], ViChar subnetMask[], ViChar gatewayIP[]);

/* Selects the IPv6 address setup: 0 automatic, 1 static, 2 autoconfiguration. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6AddressSetupMode(ViSession instrumentHandle, ViInt32 mode);
/* Sets the static IPv6 address and default router. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6LANStaticConfiguration(ViSession instrumentHandle, ViString ipv6Address,
                                                                   ViString defaultRouter);
/* Reads the current IPv6 address and default router. */
TOLVANEX_API ViStatus tolvanex_QueryIPv6LANSettings(ViSession instrumentHandle, ViInt32 bufferSize,
                                                    ViChar ipv6Address[], ViChar defaultRouter[]);
/* Selects how the device under test gets its IPv6 prefix: 0 static, 1 DHCP. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixSetupMode(ViSession instrumentHandle, ViInt32 type);
/* Switches the IPv6 prefix pool on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixPoolEnabled(ViSession instrumentHandle, ViBoolean prefixPool);
/* Adds a static IPv6 prefix. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixAdd(ViSession instrumentHandle, ViString prefix);
/* Deletes a static IPv6 prefix. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixDelete(ViSession instrumentHandle, ViString prefix);
/* Deletes a static IPv6 prefix by its index. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixDeleteByIndex(ViSession instrumentHandle, ViInt32 index);
/* Reads the IPv6 prefixes of one kind (type 0 static, 1 DHCP, 2 automatic)
 * as a comma-separated list and their number. */
TOLVANEX_API ViStatus tolvanex_QueryIPv6PrefixesCatalog(ViSession instrumentHandle, ViInt32 type, ViInt32 bufferSize,
                                                        ViChar addresesList[], ViInt32* numberofAddresses);
/* Selects the IPv6 routing setup: 0 manual. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingSetupMode(ViSession instrumentHandle, ViInt32 type);
/* Adds a manual IPv6 route: prefix and router. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingAdd(ViSession instrumentHandle, ViString prefix, ViString router);
/* Deletes a manual IPv6 route by its prefix. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingDelete(ViSession instrumentHandle, ViString prefix);
/* Deletes a manual IPv6 route by its index. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingDeleteByIndex(ViSession instrumentHandle, ViInt32 index);
/* Sets the IKEv2 attribute type with which the ePDG hands out P-CSCF IPv6 addresses. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6Type(ViSession instrumentHandle, ViInt32 type);
/* Sets the length of the ePDG's IPv6 address attribute: 0 16 bytes, 1 17 bytes. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPv6AddressLength(ViSession instrumentHandle, ViInt32 addressLength);
/* Reads the manual IPv6 routes: at most arraySize entries, prefixes and
 * routers as comma-separated lists, and their number. */
TOLVANEX_API ViStatus tolvanex_QueryIPv6RoutingCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViChar prefixesList[],
                                                       ViChar routersList[], ViInt32* numberofEntries);

/* Sets the service type of a DNS server (0 primary, 1 secondary):
 * 0 none, 1 internal, 2 internal and foreign, 3 foreign. */
TOLVANEX_API ViStatus tolvanex_ConfigureDNSType(ViSession instrumentHandle, ViInt32 dnsServer, ViInt32 type);
/* Reads the current IPv4 and IPv6 address of a DNS server (0 primary, 1 secondary). */
TOLVANEX_API ViStatus tolvanex_QueryDNSServerSettings(ViSession instrumentHandle, ViInt32 dnsServer,
                                                      ViInt32 bufferSize, ViChar ipv4Address[],
                                                      ViChar ipv6Address[]);
/* Sets the IPv4 and IPv6 address of a foreign DNS server (0 primary, 1 secondary). */
TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServer(ViSession instrumentHandle, ViInt32 dnsServer,
                                                         ViString ipv4Address, ViString ipv6Address);
/* Selects which foreign DNS server addresses come from DHCP. */
TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServerUseDHCPAddress(ViSession instrumentHandle,
                                                                      ViBoolean primaryv4, ViBoolean primaryv6,
                                                                      ViBoolean secondaryv4,
                                                                      ViBoolean secondaryv6);
/* Switches the DNS server's response on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureDNSServerResponse(ViSession instrumentHandle, ViBoolean response);
/* Adds a domain and its address to the local DNS table. */
TOLVANEX_API ViStatus tolvanex_AddDNSEntry(ViSession instrumentHandle, ViString domain, ViString ip);
/* Deletes an entry of the local DNS table by its domain or address. */
TOLVANEX_API ViStatus tolvanex_DeleteDNSEntry(ViSession instrumentHandle, ViString domainorIP);
/* Reads the local DNS table: at most arraySize entries, domains and addresses
 * as comma-separated lists, and their number. */
TOLVANEX_API ViStatus tolvanex_QueryDNSEntriesCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                      ViInt32 bufferSize, ViChar domainsList[], ViChar ipsList[],
                                                      ViInt32* numberofEntries);
/* Adds a service to the application table: name, domain, protocol (0 UDP, 1 TCP) and port. */
TOLVANEX_API ViStatus tolvanex_AddApplicationEntry(ViSession instrumentHandle, ViString name, ViString domain,
                                                   ViInt32 protocol, ViInt32 port);
/* Deletes a service of the application table by its name. */
TOLVANEX_API ViStatus tolvanex_DeleteApplicationEntry(ViSession instrumentHandle, ViString name);
/* Reads the application table: at most arraySize entries, names and domains
 * as comma-separated lists, protocols and ports as arrays, and their number. */
TOLVANEX_API ViStatus tolvanex_QueryApplicationEntriesCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                              ViInt32 bufferSize, ViChar namesList[],
                                                              ViChar domainsList[], ViInt32 protocolsList[],
                                                              ViInt32 portsList[], ViInt32* numberofEntries);
/* Sets the domain that the foreign DNS server test looks up. */
TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServerDomainTest(ViSession instrumentHandle, ViString domain);
/* Starts the domain test of the foreign DNS servers. */
TOLVANEX_API ViStatus tolvanex_StartForeignDNSServerDomainTest(ViSession instrumentHandle);
/* Reads the domain test results (0 none, 1 success, 2 failure) for the IPv4
 * and the IPv6 server: server available, A record, AAAA record. */
TOLVANEX_API ViStatus tolvanex_QueryForeignDNSServerDomainTestResults(
    ViSession instrumentHandle, ViInt32* v4ServerAvailable, ViInt32* v4AResourceRecord,
    ViInt32* v4AAAAResourceRecord, ViInt32* v6ServerAvailable, ViInt32* v6AResourceRecord,
    ViInt32* v6AAAAResourceRecord);

/* Selects the FTP service type: 0 server, 1 traffic generator. */
TOLVANEX_API ViStatus tolvanex_ConfigureFTPServiceType(ViSession instrumentHandle, ViInt32 ftpServiceType);
/* Sets the FTP server's external connection, IPv6 support, anonymous users and data upload. */
TOLVANEX_API ViStatus tolvanex_ConfigureFTPServerSettings(ViSession instrumentHandle, ViBoolean externalConnection,
                                                          ViBoolean ipv6Support, ViBoolean anonymousUsers,
                                                          ViBoolean dataUpload);
/* Adds an FTP user with password and the rights to delete, download and upload. */
TOLVANEX_API ViStatus tolvanex_ConfigureFTPUserAdd(ViSession instrumentHandle, ViString userName, ViString password,
                                                   ViBoolean deleteAllowed, ViBoolean downloadAllowed,
                                                   ViBoolean uploadAllowed);
/* Deletes an FTP user. */
TOLVANEX_API ViStatus tolvanex_ConfigureFTPUserDelete(ViSession instrumentHandle, ViString userName,
                                                      ViString password);
/* Reads the FTP users: at most arraySize users, their names as a
 * comma-separated list, their rights as arrays, and their number. */
TOLVANEX_API ViStatus tolvanex_QueryFTPUsersCatalog(ViSession instrumentHandle, ViInt32 arraySize, ViInt32 bufferSize,
                                                    ViChar userName[], ViBoolean deleteAllowed[],
                                                    ViBoolean downloadAllowed[], ViBoolean uploadAllowed[],
                                                    ViInt32* numberofUsers);
/* Sets the HTTP server's external connection and IPv6 support. */
TOLVANEX_API ViStatus tolvanex_ConfigureHTTPServerSettings(ViSession instrumentHandle, ViBoolean externalConnection,
                                                           ViBoolean ipv6Support);

/* ---- IMS servers: state, status, information, P-CSCF, SIP, authentication, mobiles, voice, SMS ---- */
/* Switches IMS server ims (1..2) on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSServiceState(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean serviceState);
/* Reads the IMS server status: 0 off, 1 running, 2 error. */
TOLVANEX_API ViStatus tolvanex_QueryIMSStatus(ViSession instrumentHandle, ViInt32* imsServerStatus);
/* Reads the general information log: at most arraySize entries, time stamps
 * and texts as comma-separated lists, types 0 none, 1 info, 2 warning, 3 error. */
TOLVANEX_API ViStatus tolvanex_QueryIMSInfo(ViSession instrumentHandle, ViInt32 arraySize, ViInt32 bufferSize,
                                            ViChar timestamp[], ViInt32 infoType[], ViChar genericInfo[],
                                            ViInt32* numberofEntries);
/* Reads the general information log of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_QueryAdvancedIMSInfo(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                    ViInt32 bufferSize, ViChar timestamp[], ViInt32 infoType[],
                                                    ViChar genericInfo[], ViInt32* numberofEntries);
/* Reads the address of the internal P-CSCF. */
TOLVANEX_API ViStatus tolvanex_QueryIMSPCSCFAddress(ViSession instrumentHandle, ViInt32 bufferSize,
                                                    ViChar pCSCFAddress[]);
/* Clears the general information log of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_IMSCleanGeneralInfo(ViSession instrumentHandle, ViInt32 ims);
/* Reads the identifiers of the released calls of IMS server ims (1..2) as a comma-separated list. */
TOLVANEX_API ViStatus tolvanex_QueryIMSReleaseCall(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                   ViChar callIDs[]);
/* Sets the P-CSCF usage (0 internal, 1 external), the address type (0 IPv4, 1 IPv6) and the external address. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSGeneralParameters(ViSession instrumentHandle, ViInt32 serverUsage,
                                                             ViInt32 addressType, ViString pCSCFIPAddress);
/* The same for IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSAdvancedParameters(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 serverUsage, ViInt32 addressType,
                                                              ViString pCSCFIPAddress);
/* Switches TCP keep-alive of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSTCPKeepAlive(ViSession instrumentHandle, ViInt32 ims,
                                                        ViBoolean tcpKeepAlive);
/* Selects the SIP timers (0 default, 1 RFC, 2 custom); timer in ms is sent only for custom. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSSIPTimerSettings(ViSession instrumentHandle, ViInt32 timerSelection,
                                                            ViReal64 timer);
/* Sets the threshold (1..65535) of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSThreshold(ViSession instrumentHandle, ViInt32 ims, ViInt32 threshold);
/* Selects the transport (0 default, 1 TCP, 2 UDP, 3 custom) of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSTransportSelection(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 transportSelection);
/* Switches authentication and sets the private user identity and the algorithm (0 XOR, 1 MILENAGE). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthentication(ViSession instrumentHandle, ViBoolean useAuthentication,
                                                          ViString privateUserID, ViInt32 authenticationAlgorithm);
/* Sets key and RAND (32 hex digits), AMF (4 hex digits), AKA version and RES length (32..128). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationData(ViSession instrumentHandle, ViString key, ViString rand,
                                                              ViString amf, ViInt32 akaVersion, ViInt32 resLength);
/* Selects the key type (0 OPc, 1 OP) and sets its value (32 hex digits). */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSAuthenticationKeyType(ViSession instrumentHandle, ViInt32 keyType,
                                                                 ViString authenticationOPcOP);
/* Switches IPsec and sets its integrity and encryption algorithms. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSIPSec(ViSession instrumentHandle, ViBoolean ipSec,
                                                 ViInt32 integrityAlgorithm, ViInt32 encryptionAlgorithm);
/* Reads the registered mobile's status, IP address, public and private user identities and home domain. */
TOLVANEX_API ViStatus tolvanex_QueryIMSMobileInfo(ViSession instrumentHandle, ViInt32 bufferSize,
                                                  ViInt32* mobileStatus, ViChar ipAddress[], ViChar publicUserID[],
                                                  ViChar privateUserID[], ViChar homeDomain[]);
/* Reads the status of user equipment 1..5 at IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_QueryIMSMobileStatus(ViSession instrumentHandle, ViInt32 ims, ViInt32 userEquipment,
                                                    ViInt32* mobileStatus);
/* Deregisters the mobile. */
TOLVANEX_API ViStatus tolvanex_DeregisterIMSMobile(ViSession instrumentHandle);
/* Deregisters user equipment 1..5 at IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_DeregisterAdvancedIMSMobile(ViSession instrumentHandle, ViInt32 ims,
                                                           ViInt32 userEquipment);
/* Sets preconditions, audio routing and the media endpoint's IP address and port. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSVoiceSettings(ViSession instrumentHandle, ViInt32 preconditions,
                                                         ViInt32 audioRouting, ViString mediaEndpointIPAddress,
                                                         ViInt32 mediaEndpointPort);
/* Sets call type, AMR type, the use of codec mode 0..8 and the video codec. */
TOLVANEX_API ViStatus tolvanex_ConfigureVoiceOverIMS(ViSession instrumentHandle, ViInt32 callType, ViInt32 amrType,
                                                     ViInt32 codecMode, ViBoolean useCodec, ViInt32 videoCodec);
/* Establishes (0) or disconnects (1) the voice call. */
TOLVANEX_API ViStatus tolvanex_VoiceOverIMSCall(ViSession instrumentHandle, ViInt32 call);
/* Reads the voice call status. */
TOLVANEX_API ViStatus tolvanex_QueryVoiceOverIMSStatus(ViSession instrumentHandle, ViInt32* status);
/* Reads the last SMS the mobile sent: its type (0 3GPP, 1 3GPP2, -1 unknown) and text. */
TOLVANEX_API ViStatus tolvanex_QueryIMSMobileOriginatedSMS(ViSession instrumentHandle, ViInt32 bufferSize,
                                                           ViInt32* smsType, ViChar smsText[]);
/* Sets the type and text of the SMS to the mobile. */
TOLVANEX_API ViStatus tolvanex_ConfigureIMSMobileTerminatedSMS(ViSession instrumentHandle, ViInt32 smsType,
                                                               ViString smsText);
/* Sends an SMS to the mobile: smsText with smsType, or the configured SMS when smsText is empty. */
TOLVANEX_API ViStatus tolvanex_SendIMSMobileTerminatedSMS(ViSession instrumentHandle, ViString smsText,
                                                          ViInt32 smsType);
/* Reads the sending status of the SMS to the mobile. */
TOLVANEX_API ViStatus tolvanex_QueryIMSMobileTerminatedSMSStatus(ViSession instrumentHandle, ViInt32* status);

/* ---- Measurements: instances, control and status; ping, throughput, DNS requests, IP logging ---- */
/* Measurement instances are 1..16. Measurement kinds: 0 ping, 1 iPerf, 2 throughput,
 * 3 DNS requests, 4 IP logging, 5 IP analysis, 6 IP replay. */

/* Selects the view of an instance: 0 overview, 1 ping, 2 iPerf, 3 throughput,
 * 4 DNS requests, 5 IP logging, 6 IP analysis, 7 IP replay, 8 audio delay. */
TOLVANEX_API ViStatus tolvanex_ConfigureApplicationType(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 applicationType);
/* Names the radio access network the instance measures on. */
TOLVANEX_API ViStatus tolvanex_ConfigureRAN(ViSession instrumentHandle, ViInt32 instance, ViString ranName);
/* Assigns RAN slot 1..4 of the throughput measurement. */
TOLVANEX_API ViStatus tolvanex_RANAssign(ViSession instrumentHandle, ViInt32 instance, ViInt32 ran);
/* Switches the uplink and downlink traces of a RAN slot 1..4 on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureRANTrace(ViSession instrumentHandle, ViInt32 instance, ViInt32 ran,
                                                 ViBoolean uplink, ViBoolean downlink);
/* Reads the RANs that the throughput traces can show, as a comma-separated list. */
TOLVANEX_API ViStatus tolvanex_QueryRANTraceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                    ViChar ranName[]);
/* Reads the RANs the instance can measure on, as a comma-separated list. */
TOLVANEX_API ViStatus tolvanex_QueryRANCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                               ViChar ranName[]);
/* Starts a measurement and returns when the instrument has completed the command. */
TOLVANEX_API ViStatus tolvanex_DataAppMeasInit(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement);
/* Aborts a measurement and returns when the instrument has completed the command. */
TOLVANEX_API ViStatus tolvanex_DataAppMeasAbort(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement);
/* Stops a measurement and returns when the instrument has completed the command. */
TOLVANEX_API ViStatus tolvanex_DataAppMeasStop(ViSession instrumentHandle, ViInt32 instance, ViInt32 Measurement);
/* Reads a measurement's state: main 0 off, 1 ready, 2 running; sync 0 pending,
 * 1 adjusted, 2 invalid; resources 0 queued, 1 active, 2 invalid. */
TOLVANEX_API ViStatus tolvanex_QueryDataAppMeasStatus(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 Measurement, ViInt32* mainState, ViInt32* syncState,
                                                      ViInt32* resourcesState);

/* Sets the ping destination, interval (s), payload size (bytes) and count. */
TOLVANEX_API ViStatus tolvanex_ConfigurePing(ViSession instrumentHandle, ViInt32 instance, ViString destination,
                                             ViReal64 interval, ViInt32 payloadSize, ViInt32 count);
/* Sets how long a ping waits for its reply, 1..9 s. */
TOLVANEX_API ViStatus tolvanex_ConfigurePingTimeout(ViSession instrumentHandle, ViInt32 instance, ViReal64 timeout);
/* Reads how many pings got no reply. */
TOLVANEX_API ViStatus tolvanex_FetchPingNoReplyCount(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32* noReplyCount);
/* Reads at most arraySize pings held by the instrument: their timestamps as a
 * comma-separated list and their latencies. */
TOLVANEX_API ViStatus tolvanex_FetchPingMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViInt32 bufferSize,
                                                           ViInt32* reliability, ViChar timestamp[],
                                                           ViReal64 latency[], ViInt32* returnedValues);
/* Like tolvanex_FetchPingMeasurementResults, waiting up to timeout ms for the measurement. */
TOLVANEX_API ViStatus tolvanex_ReadPingMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 bufferSize, ViInt32 timeout,
                                                          ViInt32* reliability, ViChar timestamp[],
                                                          ViReal64 latency[], ViInt32* returnedValues);
/* Reads the minimum, maximum and average ping latency. */
TOLVANEX_API ViStatus tolvanex_FetchPingStatisticaResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32* reliability, ViReal64* minimumPingLatency,
                                                          ViReal64* maximumPingLatency,
                                                          ViReal64* averagePingLatency);

/* Sets the number of points of the overall throughput measurement, 100..1000. */
TOLVANEX_API ViStatus tolvanex_ConfigureThroughputMeasurementPoints(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 points);
/* Sets the number of points of the RAN throughput measurement, 5..3600. */
TOLVANEX_API ViStatus tolvanex_ConfigureThroughputMaxCount(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 maxCount);
/* Reads the interval between two throughput points (s). */
TOLVANEX_API ViStatus tolvanex_QueryThroughputMeasurementPointsInterval(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViReal64* interval);
/* Selects the throughput view: 0 overall, 1 per RAN. */
TOLVANEX_API ViStatus tolvanex_ConfigureThroughputType(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 throughputType);
/* Reads the current, minimum, maximum and average throughput of RAN slot 1..4
 * (direction 0 downlink, 1 uplink). */
TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputRANResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 ran, ViInt32 direction, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput);
/* Like tolvanex_FetchMeasurementThroughputRANResults, waiting up to timeout ms. */
TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputRANResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 ran, ViInt32 direction, ViInt32 timeout,
    ViInt32* reliability, ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput);
/* Reads the throughput summed over all RANs (direction 0 downlink, otherwise uplink). */
TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputRANTotalResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 direction, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput);
/* Like tolvanex_FetchMeasurementThroughputRANTotalResults, waiting up to timeout ms. */
TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputRANTotalResults(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 direction, ViInt32 timeout, ViInt32* reliability,
    ViReal64* currentThroughput, ViReal64* minimumThroughput, ViReal64* maximumThroughput,
    ViReal64* averageThroughput);
/* Reads the throughput trace of RAN slot 1..4 (direction 0 downlink, 1 uplink);
 * returns the number of values when arraySize is too small. */
TOLVANEX_API ViStatus tolvanex_FetchMeasurementThroughputTraceRANResults(ViSession instrumentHandle, ViInt32 instance,
                                                                         ViInt32 ran, ViInt32 arraySize,
                                                                         ViInt32 direction, ViInt32* reliability,
                                                                         ViReal64 throughput[],
                                                                         ViInt32* returnedValues);
/* Like tolvanex_FetchMeasurementThroughputTraceRANResults, waiting up to timeout ms. */
TOLVANEX_API ViStatus tolvanex_ReadMeasurementThroughputTraceRANResults(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 ran, ViInt32 arraySize,
                                                                        ViInt32 direction, ViInt32 timeout,
                                                                        ViInt32* reliability, ViReal64 throughput[],
                                                                        ViInt32* returnedValues);
/* Reads the overall throughput trace (direction 0 uplink, 1 downlink); returns
 * the number of values when arraySize is too small. */
TOLVANEX_API ViStatus tolvanex_FetchMeasurementOverallThroughputResult(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 arraySize, ViInt32 direction,
                                                                       ViInt32 resultType, ViInt32* reliability,
                                                                       ViReal64 throughput[],
                                                                       ViInt32* returnedValues);
/* Like tolvanex_FetchMeasurementOverallThroughputResult (resultType 0), waiting up to timeout ms. */
TOLVANEX_API ViStatus tolvanex_ReadMeasurementOverallThroughputResult(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32 resultType, ViInt32 timeout,
                                                                      ViInt32* reliability, ViReal64 throughput[],
                                                                      ViInt32* returnedValues);

/* Sets how many DNS requests the instance keeps, 0..1000. */
TOLVANEX_API ViStatus tolvanex_ConfigureDNSRequestsMaxIndexCount(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 maxCount);
/* Reads the number of DNS requests. */
TOLVANEX_API ViStatus tolvanex_QueryNumberOfDNSRequests(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32* numberOfDNSRequests);
/* Reads at most arraySize DNS requests: client, requested domain, resolved
 * address or domain and timestamp, each as a comma-separated list. */
TOLVANEX_API ViStatus tolvanex_QueryDNSRequests(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViInt32 bufferSize, ViInt32* reliability, ViChar clientIP[],
                                                ViChar requestedDomain[], ViChar resolvedIPDomain[],
                                                ViChar timestamp[], ViInt32* returnedValues);

/* Sets the logged interface (0 UPIP, 1 UPPP, 2 LAND, 3 UPM, 4 UIPC), the file
 * size and the packet counter. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPLogging(ViSession instrumentHandle, ViInt32 instance,
                                                  ViInt32 loggingInterface, ViInt32 fileSize,
                                                  ViInt32 packetCounter);
/* Sets how many bytes of each packet are logged, 0..65535. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPLoggingPacketSnapLength(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 packetSnapLength);
/* Reads the name of the log file. */
TOLVANEX_API ViStatus tolvanex_QueryIPLoggingLogFileName(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViChar logFileName[]);
/* ---- End of measurements: instances, control and status; ping, throughput, DNS requests, IP logging ---- */

/* ---- IMS update call, inband CMR and chat; IMS event logs and histories ---- */
/* Updates the running call of IMS server ims (1..2). */
TOLVANEX_API ViStatus tolvanex_InitiateUpdateCall(ViSession instrumentHandle, ViInt32 ims);
/* Sets the call ID, AMR type (0 NARR, 1 WID, 2 EVS) and AMR alignment (0 OCT, 1 BAND) of the update. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallSettings(ViSession instrumentHandle, ViInt32 ims, ViString callID,
                                                           ViInt32 amrType, ViInt32 amrAlignment);
/* Enables the AMR codec rate index (1..9), then sets the video codec (0 H263, 1 H264), video attributes and
 * call type (0 AUD, 1 VID) of the update. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 index,
                                                        ViBoolean codecRate, ViInt32 videoCodec,
                                                        ViString videoAttributes, ViInt32 callType);
/* Sets the audio codec of the second server's update (0 NARR, 1 WID, 2 EVS). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallAudioCodec(ViSession instrumentHandle, ViInt32 audioCodec);
/* Reads the IDs of the server's calls. */
TOLVANEX_API ViStatus tolvanex_QueryUpdateCallIDs(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                  ViChar callIDs[]);
/* Sets the update event (0 HOLD, 1 RES). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEvent(ViSession instrumentHandle, ViInt32 ims, ViInt32 event);
/* Sets the EVS start mode, header-full only, configuration mode, CMR and channel-aware mode of the update. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodec(ViSession instrumentHandle, ViInt32 ims, ViInt32 startMode,
                                                           ViInt32 hfOnly, ViInt32 configurationMode, ViInt32 cmr,
                                                           ViInt32 chaw);
/* Sets the EVS DTX of sending and receiving (0 DIS, 1 ENAB, 2 NP). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSDTX(ViSession instrumentHandle, ViInt32 ims, ViInt32 dtx,
                                                         ViInt32 dtxRecv);
/* Sets the EVS bandwidth of the common (0), send (1) or receive (2) direction. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 bandwidthSelect, ViInt32 bandwidth);
/* Enables or disables the EVS codec rate index (1..9). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 index, ViBoolean codecRate);
/* Sets the EVS bit-rate range (0 R59 .. 11 R1280) of the common (0), send (1) or receive (2) direction. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 bandwidthSelect, ViInt32 bitrateLower,
                                                                  ViInt32 bitrateHigher);
/* Sets the AMR rate of the inband codec mode request (0 R475 .. 7 R1220, 8 NOR). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMR(ViSession instrumentHandle, ViInt32 bitrate);
/* Sets the AMR-WB rate of the inband codec mode request (0 R660 .. 8 RA2385, 9 NOR). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRAMRWB(ViSession instrumentHandle, ViInt32 bitrate);
/* Sets the EVS bandwidth of the inband codec mode request (0 NB .. 8 DEAC). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSBandwidth(ViSession instrumentHandle,
                                                                        ViInt32 bandwidth);
/* Sets the EVS code rate of the inband codec mode request (0 NOR .. 37 WHO7). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMREVSCodecRate(ViSession instrumentHandle,
                                                                        ViInt32 codeRate);
/* Sets whether the inband request repeats (0 ENDL) or is sent once (1 ONCE). */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateCallInbandCMRRepetition(ViSession instrumentHandle,
                                                                      ViInt32 repetition);
/* Starts the inband codec mode request. */
TOLVANEX_API ViStatus tolvanex_InitiateUpdateCallInband(ViSession instrumentHandle);
/* Sets the RCS chat text. */
TOLVANEX_API ViStatus tolvanex_ConfigureUpdateChatText(ViSession instrumentHandle, ViString updateText);
/* Sends the RCS chat text. */
TOLVANEX_API ViStatus tolvanex_InitiateUpdateChat(ViSession instrumentHandle);
/* Sends an RCS composing notification. */
TOLVANEX_API ViStatus tolvanex_SendUpdateChatActiveNotification(ViSession instrumentHandle);
/* Sends an RCS idle notification. */
TOLVANEX_API ViStatus tolvanex_SendUpdateChatIdleNotification(ViSession instrumentHandle);

/* Reads the event log: the header texts id, timestamp, source and destination, then at most arraySize
 * entries of event type (0 AUD .. 8 FILE, -1 unknown) and state (0 OK .. 17 REJ, -1 unknown). */
TOLVANEX_API ViStatus tolvanex_QueryIMSEventLog(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                ViInt32 bufferSize, ViChar id[], ViChar timestamp[], ViChar source[],
                                                ViChar destination[], ViInt32 type[], ViInt32 status[],
                                                ViInt32* returnedValues);
/* Reads the SMS history of an event: the quoted time stamp, then entries of SMS type and encoding up to the
 * quoted SMS text. */
TOLVANEX_API ViStatus tolvanex_QueryIMSSMSEventHistory(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViString eventID, ViChar smsTimestamp[],
                                                       ViInt32 smsType[], ViInt32 smsEncoding[], ViChar smsText[],
                                                       ViInt32* returnedValues);
/* Reads the call history of an event: call states up to the quoted time stamp, entries of signalling type,
 * AMR type and AMR alignment up to the quoted AMR mode, video codecs up to the quoted video attributes.
 * returnedValues counts the signalling entries stored. */
TOLVANEX_API ViStatus tolvanex_QueryIMSCALLEventHistory(ViSession instrumentHandle, ViInt32 ims, ViInt32 arraySize,
                                                        ViInt32 bufferSize, ViString eventID,
                                                        ViInt32 historyStatus[], ViChar historyTimestamp[],
                                                        ViInt32 signalingType[], ViInt32 amrType[],
                                                        ViInt32 amrAlignmentMode[], ViChar amrMode[],
                                                        ViInt32 videoCodec[], ViChar videoAttributes[],
                                                        ViInt32* returnedValues);
/* ---- End of IMS update call, inband CMR and chat; IMS event logs and histories ---- */

/* ---- ePDG: state, addresses, identity, IKE, ESP, dead peer detection, certificate, authentication ---- */
/* Switches the ePDG (0 OFF, 1 ON). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGServiceState(ViSession instrumentHandle, ViInt32 serviceState);
/* Sets the ePDG's IPv4 and IPv6 addresses. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGIPAddress(ViSession instrumentHandle, ViString epdgIPv4Address,
                                                      ViString epdgIPv6Address);
/* Sets the ePDG identity: type (0 IPVF, 1 FQDN, 2 RFC, 3 IPVS, 4 KEY) and value. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGID(ViSession instrumentHandle, ViInt32 idType, ViString idValue);
/* Sets the IKE encryption (0 CBC), PRF (0 NONE, 1 MD5, 2 ePDGIKEPRF), integrity
 * (0 MD5, 1 SHA1, 2 XCBC) and Diffie-Hellman group (0 GR1 .. 7 GR18). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGInternetKeyExchangeProtocol(ViSession instrumentHandle, ViInt32 encryption,
                                                                        ViInt32 prf, ViInt32 integrity,
                                                                        ViInt32 diffieHellman);
/* Sets the ESP encryption (0 CBC) and integrity (0 MD5, 1 SHA1, 2 XCBC). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGEncapsulatingSecurityPayload(ViSession instrumentHandle,
                                                                         ViInt32 encryption, ViInt32 integrity);
/* Switches dead peer detection. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetectionEnabled(ViSession instrumentHandle, ViBoolean enabled);
/* Sets the dead peer detection interval (1..100) and timeout (1..10000). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGDeadPeerDetection(ViSession instrumentHandle, ViInt32 interval,
                                                              ViInt32 timeout);
/* Switches the server certificate; only with enable VI_TRUE are the key and certificate files sent. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGSSLCertificate(ViSession instrumentHandle, ViBoolean enable,
                                                           ViString serverKeyFile, ViString serverCertificateFile);
/* Switches the automatic P-CSCF addresses of the IKEv2 configuration payload. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGPCSFIKEv2Auto(ViSession instrumentHandle, ViBoolean autoMode);
/* Clears the ePDG event log. */
TOLVANEX_API ViStatus tolvanex_ClearePDGEventLog(ViSession instrumentHandle);
/* Sets the subscriber's IMSI. */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGIMSI(ViSession instrumentHandle, ViString imsi);
/* Reads the IMSIs connected, joined by commas, into arraySize characters. */
TOLVANEX_API ViStatus tolvanex_QueryePDGIMSIConnections(ViSession instrumentHandle, ViInt32 arraySize,
                                                        ViChar epdgConnections[]);
/* Sets the authentication algorithm (0 XOR, 1 MIL). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationAlgorithm(ViSession instrumentHandle,
                                                                    ViInt32 authenticationAlgorithm);
/* Sets key and RAND (32 hex digits), AMF (4 hex digits), key type (0 OPC) and OPc (32 hex digits). */
TOLVANEX_API ViStatus tolvanex_ConfigureePDGAuthenticationDataSettings(ViSession instrumentHandle, ViString key,
                                                                       ViString rand, ViString amf, ViInt32 keyType,
                                                                       ViString authenticationOPc);
/* ---- End of ePDG ---- */

/* ---- Measurements: iPerf ---- */
/* Switches a client (configure 0), server (1) or NAT entry (2) of slot 1..8 on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfState(ViSession instrumentHandle, ViInt32 instance,
                                                   ViInt32 iperfInstance, ViInt32 configure, ViBoolean clientState);
/* Sets how long the iPerf test runs, 1..1000000 s. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfTestDuration(ViSession instrumentHandle, ViInt32 instance,
                                                          ViReal64 testDuration);
/* Sets the protocol (0 UDP, 1 TCP) and port of iPerf server 1..8. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfServer(ViSession instrumentHandle, ViInt32 instance, ViInt32 server,
                                                    ViInt32 protocol, ViInt32 port);
/* Sets the destination address, protocol (0 UDP, 1 TCP) and port of iPerf client 1..8. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClient(ViSession instrumentHandle, ViInt32 instance, ViInt32 client,
                                                    ViString destination, ViInt32 protocol, ViInt32 port);
/* Sets the number of parallel connections of iPerf client 1..8, 1..4. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientParallelConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 client, ViInt32 parallelConnections);
/* Sets the bit rate of iPerf client 1..8, 0..4000000000 bit/s. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientBitRate(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 client, ViReal64 bitrate);
/* Switches the reverse mode of iPerf client 1..8 on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfClientReverseModeEnabled(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 client, ViBoolean reverseMode);
/* Sets the protocol (0 UDP, 1 TCP) and port of iPerf NAT entry 1..8. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNetworkAddressTranslation(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 index, ViInt32 protocol, ViInt32 port);
/* Sets the number of parallel connections of iPerf NAT entry 1..8, 1..4. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNATParallelConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 index, ViInt32 parallelConnections);
/* Sets the bit rate of iPerf NAT entry 1..8, 0..4000000000 bit/s. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfNATBitRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                        ViReal64 bitrate);
/* Sets the socket buffer size (kByte) of a client (0), server (1) or NAT entry (2) of slot 1..8. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfSocketBufferSize(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 iperfInstance, ViInt32 configure,
                                                              ViReal64 socketBufferSize);
/* Sets the iPerf packet size, 0..65507 bytes. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfPacketSize(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 packetSize);
/* Selects the iPerf version: 0 iPerf, 1 iPerf3. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPerfType(ViSession instrumentHandle, ViInt32 instance, ViInt32 type);
/* Reads the iPerf throughput of the clients (direction 1) or servers (0); returns
 * the number of values when arraySize is smaller. */
TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementThroughputResults(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32* reliability, ViReal64 throughput[],
                                                                      ViInt32* returnedValues);
/* Like tolvanex_FetchIPerfMeasurementThroughputResults, waiting up to timeout ms. */
TOLVANEX_API ViStatus tolvanex_ReadIPerfMeasurementThroughputResults(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 arraySize, ViInt32 direction,
                                                                     ViInt32 timeout, ViInt32* reliability,
                                                                     ViReal64 throughput[], ViInt32* returnedValues);
/* Reads the iPerf packet loss values. */
TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementPacketloss(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 arraySize, ViInt32* reliability,
                                                               ViReal64 packetloss[], ViInt32* returnedValues);
/* Reads all iPerf results as one array. */
TOLVANEX_API ViStatus tolvanex_FetchIPerfMeasurementAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 arraySize, ViInt32* reliability,
                                                               ViReal64 results[], ViInt32* returnedValues);
/* ---- End of measurements: iPerf ---- */

/* ---- Measurements: network impairments and QoS ---- */
/* Switches the network impairments of an instance on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsState(ViSession instrumentHandle, ViInt32 instance,
                                                                ViBoolean globalState);
/* Switches impairment slot 1..7 on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsSetState(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 index, ViBoolean used);
/* Sets the IP address and port range 0..65535 that impairment slot 1..7 applies to;
 * direction is not used. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsIPSettings(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViInt32 direction,
                                                                     ViString ipAddress, ViInt32 portRangeStart,
                                                                     ViInt32 portRangeStop);
/* Sets delay and jitter (0..10 s) and the reordering rate (0..100 %) of impairment slot 1..7. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 delay, ViReal64 jitter,
                                                                ViReal64 reorderingRate);
/* Sets the packet loss, duplicates and corruption rates (0..100 %) of impairment slot 1..7. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsRates(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 index, ViReal64 packetlossRate,
                                                                ViReal64 duplicatesRate, ViReal64 corruptionRate);
/* Sets the jitter distribution of impairment slot 1..7: 0 uniform, 1 normal, 2 pareto, 3 pareto-normal. */
TOLVANEX_API ViStatus tolvanex_ConfigureNetworkImpairmentsJitterDistribution(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViInt32 index,
                                                                             ViInt32 jitterDistribution);
/* Switches QoS filtering of an instance on or off. */
TOLVANEX_API ViStatus tolvanex_ConfigureQoSEnabled(ViSession instrumentHandle, ViInt32 instance, ViBoolean enabled);
/* Adds a QoS filter profile. */
TOLVANEX_API ViStatus tolvanex_QoSAddFilter(ViSession instrumentHandle, ViInt32 instance);
/* Removes QoS filter profile 1..15. */
TOLVANEX_API ViStatus tolvanex_QoSRemoveFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile);
/* Sets QoS profile 1..15: enabled, IP address, protocol (0 all, 1 TCP, 2 UDP), the TCP
 * acknowledgement priority (TCP only) and the hop limit 0..255. */
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfile(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                   ViBoolean enabled, ViString ipAddress, ViInt32 protocol,
                                                   ViBoolean tcpAckPriorization, ViInt32 hopLimit);
/* Sets the source and destination port ranges (0..65535) of QoS profile 1..15. */
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfilePortRange(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 profile, ViInt32 srcStartPort, ViInt32 srcEndPort,
                                                            ViInt32 dstStartPort, ViInt32 dstEndPort);
/* Sets the delay of QoS profile 1..15, its jitter and reordering rate (only with a
 * delay above 0) and its jitter distribution (0 uniform, 1 normal, 2 pareto, 3 pareto-normal). */
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileDelay(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 delay, ViReal64 jitter, ViInt32 jitterDistribution,
                                                        ViReal64 reorderingRate);
/* Sets the packet loss, duplicates and corruption rates (only 0 is accepted) and the
 * maximum bit rate of QoS profile 1..15. */
TOLVANEX_API ViStatus tolvanex_ConfigureQoSProfileRates(ViSession instrumentHandle, ViInt32 instance, ViInt32 profile,
                                                        ViReal64 packetlossRate, ViReal64 duplicatesRate,
                                                        ViReal64 corruptionRate, ViReal64 maximumBitRate);
/* ---- End of measurements: network impairments and QoS ---- */

/* ---- Analysis results: audio delay; VoIMS ---- */
/* Sets the maximum number of audio delay samples, 1500..6000. */
TOLVANEX_API ViStatus tolvanex_ConfigureAudioDelayMaximumSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 maximumSamples);
/* Reads the audio delay interval and the samples per interval. */
TOLVANEX_API ViStatus tolvanex_QueryAudioDelayIntervals(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32* interval, ViInt32* samplesperInterval);
/* Starts the audio delay measurement. */
TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayInit(ViSession instrumentHandle,
                                                                        ViInt32 instance);
/* Aborts the audio delay measurement. */
TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayAbort(ViSession instrumentHandle,
                                                                         ViInt32 instance);
/* Stops the audio delay measurement. */
TOLVANEX_API ViStatus tolvanex_DataApplicationMeasurementAudioDelayStop(ViSession instrumentHandle,
                                                                        ViInt32 instance);
/* Reads the audio delay main state: 0 OFF, 1 RDY, 2 RUN (-1 for an unknown state). */
TOLVANEX_API ViStatus tolvanex_QueryDataApplicationMeasurementAudioDelayStatus(ViSession instrumentHandle,
                                                                               ViInt32 instance,
                                                                               ViInt32* mainState);
/* Reads the audio delay main, sync and resources states. */
TOLVANEX_API ViStatus tolvanex_QueryDataApplicationMeasurementAudioDelayAllStatus(ViSession instrumentHandle,
                                                                                  ViInt32 instance,
                                                                                  ViInt32* mainState,
                                                                                  ViInt32* syncState,
                                                                                  ViInt32* resourcesState);
/* Reads the audio delay results (direction 0 ULIN, 1 DLIN, 2 LOOP). */
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 arraySize, ViInt32 direction,
                                                                 ViInt32* reliability, ViReal64 results[],
                                                                 ViInt32* returnedValues);
/* Like tolvanex_FetchAudioDelayMeasurementResults, with READ. */
TOLVANEX_API ViStatus tolvanex_ReadAudioDelayMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 arraySize, ViInt32 direction,
                                                                ViInt32* reliability, ViReal64 results[],
                                                                ViInt32* returnedValues);
/* Reads the time-of-arrival results (timeDirection 0 TAUL, 1 TAL). */
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayTimeOfArrivalResults(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 arraySize, ViInt32 timeDirection,
                                                                   ViInt32* reliability, ViReal64 results[],
                                                                   ViInt32* returnedValues);
/* Like tolvanex_FetchAudioDelayTimeOfArrivalResults, with READ. */
TOLVANEX_API ViStatus tolvanex_ReadAudioDelayTimeOfArrivalResults(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViInt32 timeDirection,
                                                                  ViInt32* reliability, ViReal64 results[],
                                                                  ViInt32* returnedValues);
/* Reads the current audio delay trace (direction 0 ULIN, 1 DLIN, 2 LOOP). */
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayMeasurementTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 direction,
                                                                      ViInt32* reliability, ViReal64 results[],
                                                                      ViInt32* returnedValues);
/* Like tolvanex_FetchAudioDelayMeasurementTraceResults, with READ. */
TOLVANEX_API ViStatus tolvanex_ReadAudioDelayMeasurementTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 arraySize, ViInt32 direction,
                                                                     ViInt32* reliability, ViReal64 results[],
                                                                     ViInt32* returnedValues);
/* Reads the current time-of-arrival trace (timeDirection 0 TAUL, 1 TAL). */
TOLVANEX_API ViStatus tolvanex_FetchAudioDelayTimeOfArrivalTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 arraySize, ViInt32 timeDirection,
                                                                        ViInt32* reliability, ViReal64 results[],
                                                                        ViInt32* returnedValues);
/* Like tolvanex_FetchAudioDelayTimeOfArrivalTraceResults, with READ. */
TOLVANEX_API ViStatus tolvanex_ReadAudioDelayTimeOfArrivalTraceResults(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 arraySize, ViInt32 timeDirection,
                                                                       ViInt32* reliability, ViReal64 results[],
                                                                       ViInt32* returnedValues);
/* Reads all IP connectivity results as reals after the reliability indicator. */
TOLVANEX_API ViStatus tolvanex_FetchIMSAllResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                  ViInt32* reliability, ViReal64 results[],
                                                  ViInt32* returnedValues);
/* Reads a VoIMS flow's codec, sequence number, processed packets and throughput
   (direction 0 UL, 1 DL, 2 UNK; type 0 AUD, 1 VID, 2 UNKN). */
TOLVANEX_API ViStatus tolvanex_QueryIMSFlowInformation(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 bufferSize, ViInt32 callID, ViInt32 flowID,
                                                       ViInt32 direction, ViInt32 type, ViChar codec[],
                                                       ViInt32* sequenceNumber, ViInt32* processedPackets,
                                                       ViInt32* througput);
/* Reads a VoIMS flow's port, EVS and video details. */
TOLVANEX_API ViStatus tolvanex_QueryIMSFlowInformation2(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize, ViInt32 callID, ViInt32 flowID,
    ViInt32 direction, ViInt32 type, ViChar destinationPort[], ViChar evsMode[], ViChar evsFormat[],
    ViInt32* evsPacketsCompact, ViInt32* evsPacketsFull, ViChar videoResolution[], ViInt32* videoFrameRate,
    ViChar videoOrientation[], ViChar videoProfile[], ViChar videoLevel[], ViChar videoConstraint[]);
/* Reads a call's packet errors and DTX counts, uplink and downlink. */
TOLVANEX_API ViStatus tolvanex_QueryIMSPacketsMeasurement(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 callID, ViInt32* perUplink, ViInt32* perDownlink,
                                                          ViInt32* dtxUplink, ViInt32* dtxDownlink);
/* Reads a call's maximum, average and minimum jitter, uplink then downlink. */
TOLVANEX_API ViStatus tolvanex_QueryIMSJitter(ViSession instrumentHandle, ViInt32 instance, ViInt32 callID,
                                              ViInt32* maximumUplink, ViInt32* averageUplink,
                                              ViInt32* minimumUplink, ViInt32* maximumDownlink,
                                              ViInt32* averageDownlink, ViInt32* minimumDownlink);
/* Reads the seven CMR bit rates and three bandwidths of a flow (direction 0 UL, 1 DL, 2 UNK). */
TOLVANEX_API ViStatus tolvanex_QueryIMSCMR(ViSession instrumentHandle, ViInt32 instance, ViInt32 bitrateArraySize,
                                           ViInt32 bandwidthsArraySize, ViInt32 sessionID, ViInt32 flowID,
                                           ViInt32 direction, ViInt32 bitrates[], ViInt32 bandwidths[]);
/* ---- End of analysis results: audio delay; VoIMS ---- */

/* ---- Analysis results: IP replay ---- */
/* Adds a file to the playlist with its iterations (0..10000) and interface (0 LAND, 1 IP, 2 MULT). */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayCreateList(ViSession instrumentHandle, ViInt32 instance,
                                                           ViString fileName, ViInt32 iteration,
                                                           ViInt32 networkInterface);
/* Sets a playlist file's interface (0 LAND, 1 IP, 2 MULT). */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayInterface(ViSession instrumentHandle, ViInt32 instance,
                                                          ViString fileName, ViInt32 networkInterface);
/* Sets a playlist file's iterations, 0..10000. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayIteration(ViSession instrumentHandle, ViInt32 instance,
                                                          ViString fileName, ViInt32 iteration);
/* Starts replaying the playlist. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayStartReplaying(ViSession instrumentHandle, ViInt32 instance);
/* Stops replaying the playlist. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayStopReplaying(ViSession instrumentHandle, ViInt32 instance);
/* Removes all files from the playlist. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPReplayRemoveAllFilesFromPlaylist(ViSession instrumentHandle,
                                                                          ViInt32 instance);
/* Reads the playlist: the file name, then up to arraySize iteration and interface pairs. */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayFilesInPlaylist(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 arraySize, ViInt32 bufferSize,
                                                            ViChar fileName[], ViInt32 iteration[],
                                                            ViInt32 networkInterface[], ViInt32* returnedValues);
/* Reads the file name and up to arraySize interfaces (-1 for an unknown one). */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayInterfaces(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                       ViInt32 networkInterface[], ViInt32* returnedValues);
/* Reads the file name and its iterations (stored when arraySize is at least 1). */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayIterations(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                       ViInt32* iteration, ViInt32* returnedValues);
/* Reads the file name and its replay progress (stored when arraySize is at least 1). */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayProgress(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 arraySize, ViInt32 bufferSize, ViChar fileName[],
                                                     ViInt32* progress, ViInt32* returnedValues);
/* Reads the replay state: 0 OFF, 1 RUN, 2 RDY. */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayState(ViSession instrumentHandle, ViInt32 instance, ViInt32* state);
/* Reads a file's packets, size, bit rate, duration, type and encapsulation, bufferSize characters each. */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayFileInfo(ViSession instrumentHandle, ViInt32 instance,
                                                     ViString fileName, ViInt32 bufferSize, ViChar numberOfPackets[],
                                                     ViChar fileSize[], ViChar bitrate[], ViChar duration[],
                                                     ViChar type[], ViChar encapsulation[]);
/* Reads the names of the traffic files, joined by commas. */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayFileList(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 bufferSize, ViChar fileList[]);
/* Reads a file's layer-4 protocol and up to arraySize packet counts; the address and
   port outputs receive the first field. */
TOLVANEX_API ViStatus tolvanex_QueryIPReplayAllIPConnections(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViString fileName, ViChar l4Protocol[],
                                                             ViInt32 numberOfPackets[], ViChar sourceAddress[],
                                                             ViChar sourcePort[], ViChar destinationAddress[],
                                                             ViChar destinationPort[], ViInt32* returnedValues);
/* ---- End of analysis results: IP replay ---- */

/* ---- Measurements: IP analysis configuration and results ---- */
/* Switches one result view on or off: view 0 TCP analysis, 1 IP connectivity,
 * 2 data distribution, 3 flow-throughput trigger traces, 4 VoIMS. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 view,
                                                          ViBoolean state);
/* Switches all five result views at once; only exactly 1 switches a view on. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisResultsAll(ViSession instrumentHandle, ViInt32 instance,
                                                             const ViBoolean resultsState[]);
/* Sets a TCP analysis threshold, 0..100: type 0 TWST, 1 TRTH, 2 TOTH, 3 RTTT. */
TOLVANEX_API ViStatus tolvanex_ConfigureTCPAnalysisResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 type,
                                                           ViReal64 treshold);
/* Assigns a flow to flow-throughput trace 1..10. */
TOLVANEX_API ViStatus tolvanex_FTTriggerAssignConnectionToTrace(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 traceIndex, ViInt32 flowID);
/* Sets the application of the data-per-application view. */
TOLVANEX_API ViStatus tolvanex_ConfigureApplication(ViSession instrumentHandle, ViInt32 instance,
                                                    ViString application);
/* Sets the layer of the data-per-layer view: 0 FEAT, 1 APP, 2 L7, 3 L4, 4 L3. */
TOLVANEX_API ViStatus tolvanex_ConfigureLayer(ViSession instrumentHandle, ViInt32 instance, ViInt32 layer);
/* Exports the IP analysis database. */
TOLVANEX_API ViStatus tolvanex_ConfigureStoreDatabase(ViSession instrumentHandle, ViInt32 instance);
/* Reads the path of the exported database. */
TOLVANEX_API ViStatus tolvanex_QueryIPAnalysisExportFilePath(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 bufferSize, ViChar filePath[]);
/* Sets the port scan destination, port range, protocol (0 TCP, 1 UDP) and timeout 0..5000. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisPortScan(ViSession instrumentHandle, ViInt32 instance,
                                                           ViString destinationIP, ViInt32 portStart,
                                                           ViInt32 portStop, ViInt32 layer4Protocol,
                                                           ViInt32 timeout);
/* Clears the port scan event log. */
TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanClearEventLog(ViSession instrumentHandle, ViInt32 instance);
/* Starts the port scan. */
TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanInitiate(ViSession instrumentHandle, ViInt32 instance);
/* Stops the port scan. */
TOLVANEX_API ViStatus tolvanex_IPAnalysisPortScanAbort(ViSession instrumentHandle, ViInt32 instance);
/* Filters the flow list by connection state: 0 closed, 1 open, 2 both. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisFlowFilterConnections(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 connections);
/* Sets filterLines extension filters: enabled flag, type (0 FLOW, 1 IPAD, 2 L4PR,
 * 3 L7PR, 4 APPL, 5 CTRY, 6 SRCP, 7 DSTP) and one filter string each, the
 * strings separated by "," or line feeds in filterString. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisFlowFilterExtensions(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 filterLines, const ViBoolean enabled[],
                                                                       const ViInt32 type[], ViString filterString);
/* Imports the keyword search list from a file. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordImport(ViSession instrumentHandle, ViInt32 instance,
                                                                ViString fileName);
/* Adds a keyword to the search list. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordAdd(ViSession instrumentHandle, ViInt32 instance,
                                                             ViString keyword);
/* Deletes a keyword from the search list. */
TOLVANEX_API ViStatus tolvanex_ConfigureIPAnalysisKeywordDelete(ViSession instrumentHandle, ViInt32 instance,
                                                                ViString keyword);
/* Reads the keyword search list. */
TOLVANEX_API ViStatus tolvanex_QueryIPAnalysisKeywordList(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 bufferSize, ViChar list[]);

/* Reads one flow's TCP analysis: 11 values and the destination. */
TOLVANEX_API ViStatus tolvanex_QueryTCPAnalysisResults(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 arraySize, ViInt32 destinationArraySize,
                                                       ViInt32 flowID, ViInt32 results[], ViInt32* returnedValues,
                                                       ViChar destination[]);
/* Reads at most arraySize TCP analysis entries, 12 values each, and their destinations. */
TOLVANEX_API ViStatus tolvanex_FetchTCPAnalysisAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 destinationArraySize,
                                                          ViInt32* reliability, ViReal64 results[],
                                                          ViInt32* returnedValues, ViChar destination[]);
/* Reads one flow's TCP analysis details: source, destination and values. */
TOLVANEX_API ViStatus tolvanex_QueryTCPAnalysisDetailResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize, ViInt32 flowID,
                                                             ViChar ipAddressSource[], ViChar ipAddressDestination[],
                                                             ViReal64 results[], ViInt32* returnedValues);
/* Reads the IP connectivity statistics; returnedValues gets the full count. */
TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 results[],
                                                             ViInt32* returnedValues);
/* Reads one flow's IP connectivity: protocols, addresses, application, country and 7 values. */
TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityResults(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 arraySize, ViInt32 bufferSize, ViInt32 flowID,
                                                          ViChar layer4Protocol[], ViChar layer7Protocol[],
                                                          ViChar ipAddressSource[], ViChar ipAddressDestination[],
                                                          ViChar application[], ViChar country[],
                                                          ViReal64 results[], ViInt32* returnedValues);
/* Reads at most arraySize IP connectivity entries, 12 values each, and their text lists. */
TOLVANEX_API ViStatus tolvanex_FetchIPConnectivityAllResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViInt32* reliability, ViChar ipAddressSource[],
                                                             ViChar ipAddressDestination[], ViChar application[],
                                                             ViChar country[], ViReal64 results[],
                                                             ViInt32* returnedValues);
/* Reads one flow's application and feature. */
TOLVANEX_API ViStatus tolvanex_QueryIPConnectivityFeatures(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 bufferSize, ViInt32 flowID, ViChar application[],
                                                           ViChar feature[]);
/* Reads the data volume and percentage per remote destination. */
TOLVANEX_API ViStatus tolvanex_FetchDataPerConnectionResults(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 bufferSize,
                                                             ViInt32* reliability, ViChar remoteDestination[],
                                                             ViInt32 connectionData[], ViReal64 connectionPercentage[],
                                                             ViInt32* returnedValues);
/* Reads the data volume and percentage per protocol. */
TOLVANEX_API ViStatus tolvanex_FetchDataPerProtocolResults(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViInt32 bufferSize, ViInt32* reliability,
                                                           ViChar protocol[], ViInt32 protocolData[],
                                                           ViReal64 protocolPercentage[], ViInt32* returnedValues);
/* Reads the data volume and percentage per layer at layerDepth 0 FEAT, 1 APP, 2 L7, 3 L4, 4 L3. */
TOLVANEX_API ViStatus tolvanex_FetchDataPerLayer(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                 ViInt32 bufferSize, ViInt32 layerDepth, ViInt32* reliability,
                                                 ViChar layer[], ViInt32 data[], ViReal64 percent[],
                                                 ViInt32* returnedValues);
/* Reads the data volume and percentage per application. */
TOLVANEX_API ViStatus tolvanex_FetchDataPerApplication(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViInt32* reliability, ViChar application[],
                                                       ViInt32 data[], ViReal64 percent[], ViInt32* returnedValues);
/* Reads the throughput trace of flow-throughput trace 1..10 and its flow. */
TOLVANEX_API ViStatus tolvanex_FetchFTTriggerThroughputTrace(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViInt32 traceIndex,
                                                             ViInt32* reliability, ViInt32* flowID,
                                                             ViReal64 throughput[], ViInt32* returnedValues);
/* Reads the flows opened, with their elapsed times. */
TOLVANEX_API ViStatus tolvanex_FetchFTTriggerOpenTrace(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                       ViInt32* reliability, ViInt32 flowID[], ViReal64 timeElapsed[],
                                                       ViInt32* returnedValues);
/* Reads the flows closed, with their elapsed times. */
TOLVANEX_API ViStatus tolvanex_FetchFTTriggerCloseTrace(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 arraySize, ViInt32* reliability, ViInt32 flowID[],
                                                        ViReal64 timeElapsed[], ViInt32* returnedValues);
/* Reads the keyword search hits as a comma-separated list; returnedValues gets its length. */
TOLVANEX_API ViStatus tolvanex_FetchKeywordSearchResults(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViInt32* reliability, ViChar results[],
                                                         ViInt32* returnedValues);
/* Reads the port scan results as a comma-separated list; returnedValues gets its length. */
TOLVANEX_API ViStatus tolvanex_FetchPortScanResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                    ViInt32* reliability, ViChar results[], ViInt32* returnedValues);
/* Reads the port scan event log as a comma-separated list; returnedValues gets its length. */
TOLVANEX_API ViStatus tolvanex_QueryPortScanEventLog(ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize,
                                                     ViChar results[], ViInt32* returnedValues);
/* Reads whether the port scan runs. */
TOLVANEX_API ViStatus tolvanex_FetchPortScanStatus(ViSession instrumentHandle, ViInt32 instance, ViBoolean* status);
/* ---- End of measurements: IP analysis configuration and results ---- */

/* ---- IMS P-CSCF and subscriber profiles; virtual subscribers ---- */
/* Adds a P-CSCF profile to IMS server 1..2. */
TOLVANEX_API ViStatus tolvanex_CreatePCSCFTab(ViSession instrumentHandle, ViInt32 ims);
/* Deletes P-CSCF profile 1..10. */
TOLVANEX_API ViStatus tolvanex_DeletePCSCFTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber);
/* Commits the P-CSCF profiles of the server. */
TOLVANEX_API ViStatus tolvanex_UpdatePCSCFProfiles(ViSession instrumentHandle, ViInt32 ims);
/* Reads the P-CSCF profile names, comma-separated. */
TOLVANEX_API ViStatus tolvanex_QueryPCSCFCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                 ViChar catalog[]);
/* Sets the P-CSCF's address and behaviour (0 NORM, 1 FAIL). */
TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSettings(ViSession instrumentHandle, ViInt32 ims, ViInt32 profileNumber,
                                                      ViString ipAddress, ViInt32 behavior);
/* Sets the failure the P-CSCF simulates (0 BADR .. 5 BUSY) and its retry-after time. */
TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFFailureSettings(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 profileNumber, ViInt32 failureCode,
                                                             ViInt32 retryAfter);
/* Sets the minimum, default and maximum registration expiration times. */
TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFRegistrationExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum);
/* Sets the minimum, default and maximum subscription expiration times. */
TOLVANEX_API ViStatus tolvanex_ConfigurePCSCFSubscriptionExpirationTime(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 profileNumber, ViInt32 minimum,
                                                                        ViInt32 defaultTime, ViInt32 maximum);
/* Adds a subscriber profile to IMS server 1..2. */
TOLVANEX_API ViStatus tolvanex_CreateSubscriberTab(ViSession instrumentHandle, ViInt32 ims);
/* Deletes subscriber profile 1..5. */
TOLVANEX_API ViStatus tolvanex_DeleteSubscriberTab(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber);
/* Commits the subscriber profiles of the server. */
TOLVANEX_API ViStatus tolvanex_UpdateSubscriberProfiles(ViSession instrumentHandle, ViInt32 ims);
/* Reads the subscriber profile names, comma-separated. */
TOLVANEX_API ViStatus tolvanex_QuerySubscriberCatalog(ViSession instrumentHandle, ViInt32 ims, ViInt32 bufferSize,
                                                      ViChar catalog[]);
/* Sets the subscriber's private user identity. */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPrivateUserID(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViString privateUserID);
/* Sets the authentication scheme (0 NOA, 1 AKA1, 2 AKA2). */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthentication(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 subscriber, ViInt32 authentication);
/* Sets the AKA algorithm (0 XOR, 1 MIL), key, AMF, OPc (hex digits) and RES length 32..128. */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationData(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 subscriber,
                                                                     ViInt32 keyGenerationAlgorithm, ViString key,
                                                                     ViString amf, ViString opc, ViInt32 resLength);
/* Switches IPsec and sets its integrity and encryption algorithms. */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberAuthenticationIPSec(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 subscriber, ViBoolean ipSec,
                                                                      ViInt32 integrityAlgorithm,
                                                                      ViInt32 encryptionAlgorithm);
/* Sets public user identity 1..10 of the subscriber. */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPublicUserIDs(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 subscriber, ViInt32 index,
                                                                ViString publicUserIDs);
/* Sets the subscriber's QCI, 0..255. */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberQCI(ViSession instrumentHandle, ViInt32 ims, ViInt32 subscriber,
                                                      ViInt32 qci);
/* Sets the P-Associated-URI header option (0 CONR .. 7 REGD). */
TOLVANEX_API ViStatus tolvanex_ConfigureSubscriberPAUHeader(ViSession instrumentHandle, ViInt32 ims,
                                                            ViInt32 subscriber, ViInt32 pauHeader);

/* Adds a virtual subscriber profile to IMS server 1..2. */
TOLVANEX_API ViStatus tolvanex_CreateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims);
/* Deletes virtual subscriber 1..20. */
TOLVANEX_API ViStatus tolvanex_DeleteVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims,
                                                              ViInt32 virtualSubscriber);
/* Commits the virtual subscriber profiles of the server. */
TOLVANEX_API ViStatus tolvanex_UpdateVirtualSubscriberProfile(ViSession instrumentHandle, ViInt32 ims);
/* Reads the virtual subscriber names, comma-separated. */
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberCatalog(ViSession instrumentHandle, ViInt32 ims,
                                                             ViInt32 bufferSize, ViChar catalog[]);
/* Sets the public user identity, behaviour and signalling type. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViString publicUserID,
                                                                  ViInt32 behavior, ViInt32 signalingType);
/* Sets the video codec (0 H263, 1 H264) and its attributes. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberVideo(ViSession instrumentHandle, ViInt32 ims,
                                                               ViInt32 virtualSubscriber, ViInt32 videoCodec,
                                                               ViString videoAttributes);
/* Sets the media endpoint (0 AUD, 1 LOOP, 2 FORW, 3 PCAP). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMediaEndpoint(ViSession instrumentHandle, ViInt32 ims,
                                                                       ViInt32 virtualSubscriber,
                                                                       ViInt32 mediaEndpoint);
/* Sets where the media are forwarded: address, RTP and command ports, AMR alignment. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForward(ViSession instrumentHandle, ViInt32 ims,
                                                                 ViInt32 virtualSubscriber, ViString ipAddress,
                                                                 ViInt32 rtpPort, ViInt32 cmdPort,
                                                                 ViInt32 amrAlignmentMode);
/* Sets the audio board: instance (0 only), DTX in the downlink and the force modes. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioboard(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViInt32 instance,
                                                                    ViBoolean enableDTXInDL,
                                                                    ViInt32 forceModeNarrowband,
                                                                    ViInt32 forceModeWideband);
/* Switches the dedicated bearer. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberBearer(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 virtualSubscriber, ViBoolean bearer);
/* Switches forcing the codec. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberForceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                    ViInt32 virtualSubscriber, ViBoolean force);
/* Selects the PCAP file played as media. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberPCAPFile(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViString fileName);
/* Sets the AMR type (0 NARR, 1 WID, 2 EVS) and alignment (0 OCT, 1 BAND). */
TOLVANEX_API ViStatus tolvanex_ConfigureAMRVoiceCodec(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 amrType,
                                                      ViInt32 amrAlignmentMode);
/* Switches AMR codec rate 1..9. */
TOLVANEX_API ViStatus tolvanex_ConfigureAMRCodecRates(ViSession instrumentHandle, ViInt32 ims,
                                                      ViInt32 virtualSubscriber, ViInt32 codecIndex,
                                                      ViBoolean amrCodecRates);
/* Sets the EVS start mode, header-full only, configuration mode, CMR and channel-aware mode. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                  ViInt32 virtualSubscriber, ViInt32 startMode,
                                                                  ViInt32 hfOnly, ViInt32 configurationMode,
                                                                  ViInt32 cmr, ViInt32 chaw);
/* Sets EVS DTX for sending and receiving. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSDTX(ViSession instrumentHandle, ViInt32 ims,
                                                                ViInt32 virtualSubscriber, ViInt32 dtx,
                                                                ViInt32 dtxRecv);
/* Sets the EVS bandwidth (bandwidthSelect 0 common, 1 send, 2 receive). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBandwidth(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber,
                                                                      ViInt32 bandwidthSelect, ViInt32 bandwidth);
/* Switches EVS codec rate 1..9. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSCodecEnable(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber, ViInt32 index,
                                                                        ViBoolean codecRate);
/* Sets the EVS bit-rate range (0 R59 .. 11 R1280; bandwidthSelect 0 common, 1 send, 2 receive). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 bandwidthSelect,
                                                                         ViInt32 bitrateLower,
                                                                         ViInt32 bitrateHigher);
/* Sets the EVS IO mode (0 EVS, 1 AMRW). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberEVSIOModeConfig(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 ioMode);
/* Sets the destination of the mobile-terminated call. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCDestination(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViString destination);
/* Reads the possible call destinations, comma-separated. */
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberMTCDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]);
/* Sets the call type, signalling type, AMR type and alignment of the mobile-terminated call. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCCallSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber, ViInt32 callType,
                                                                         ViInt32 signalingType, ViInt32 amrType,
                                                                         ViInt32 amrAlignment);
/* Switches AMR codec rate 1..9 of the mobile-terminated call. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRCodecRate(ViSession instrumentHandle, ViInt32 ims,
                                                                         ViInt32 virtualSubscriber,
                                                                         ViInt32 codecIndex,
                                                                         ViBoolean amrCodecRates);
/* Sets the video codec and attributes of the mobile-terminated call. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberMTCAMRVideoCodec(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber,
                                                                          ViInt32 videoCodec,
                                                                          ViString videoAttributes);
/* Starts the mobile-terminated call. */
TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberVoiceSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber);
/* Sets the SMS destination, type (0 GPP .. 7 GEN) and text. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSSettings(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViString destination,
                                                                     ViInt32 smsType, ViString smsText);
/* Sets the SMS encoding (0 NENC, 1 BASE64). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSEncoding(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber, ViInt32 encoding);
/* Selects the file whose text the SMS carries (second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSMSImportFile(ViSession instrumentHandle,
                                                                       ViInt32 virtualSubscriber, ViString fileName);
/* Reads the possible SMS destinations, comma-separated. */
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberSMSDestinationList(ViSession instrumentHandle, ViInt32 ims,
                                                                        ViInt32 virtualSubscriber,
                                                                        ViInt32 bufferSize, ViChar destinations[]);
/* Sends the SMS. */
TOLVANEX_API ViStatus tolvanex_SendVirtualSubscriberSMS(ViSession instrumentHandle, ViInt32 ims,
                                                        ViInt32 virtualSubscriber);
/* Adds a participant to the group chat (second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatAddParticipant(ViSession instrumentHandle,
                                                                                 ViString addParticipant);
/* Removes a participant from the group chat (second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberGroupChatDeleteParticipant(ViSession instrumentHandle,
                                                                                    ViString deleteParticipant);
/* Reads the group chat participants. */
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberGroupChatParticipants(ViSession instrumentHandle,
                                                                           ViInt32 bufferSize,
                                                                           ViChar participants[]);
/* Sets the audio codec (0 NARR, 1 WID, 2 EVS; second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberAudioCodec(ViSession instrumentHandle,
                                                                    ViInt32 virtualSubscriber, ViInt32 audioCodec);
/* Switches the supported features (second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberSupportedFeatures(ViSession instrumentHandle,
                                                                           ViInt32 virtualSubscriber,
                                                                           ViBoolean videoCall,
                                                                           ViBoolean sessionModeMessaging,
                                                                           ViBoolean standaloneMessaging,
                                                                           ViBoolean fileTransfer);
/* Reads the possible file transfer destinations. */
TOLVANEX_API ViStatus tolvanex_QueryVirtualSubscriberFileTransferDestinationList(ViSession instrumentHandle,
                                                                                 ViInt32 ims,
                                                                                 ViInt32 virtualSubscriber,
                                                                                 ViInt32 bufferSize,
                                                                                 ViChar destinationList[]);
/* Sets the file transfer type (0 FIL, 1 LARG). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferType(ViSession instrumentHandle, ViInt32 ims,
                                                                          ViInt32 virtualSubscriber, ViInt32 type);
/* Sets the file transfer chunk size (second IMS server). */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(ViSession instrumentHandle,
                                                                               ViInt32 virtualSubscriber,
                                                                               ViUInt32 chunkSize);
/* Sets the file transfer destination and the file. */
TOLVANEX_API ViStatus tolvanex_ConfigureVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                      ViInt32 virtualSubscriber, ViString destination,
                                                                      ViString file);
/* Starts the file transfer. */
TOLVANEX_API ViStatus tolvanex_InitiateVirtualSubscriberFileTransfer(ViSession instrumentHandle, ViInt32 ims,
                                                                     ViInt32 virtualSubscriber);
/* ---- End of IMS P-CSCF and subscriber profiles; virtual subscribers ---- */

/* ---- Analysis results: security handshakes ---- */
/* Reads the applications that opened TLS connections. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityApplications(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViChar results[]);
/* Reads the connections of one application; returnedValues gets the length of results. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityAllConnectionsOfSelectedApplication(
    ViSession instrumentHandle, ViInt32 instance, ViInt32 bufferSize, ViString applicationName,
    ViInt32* reliability, ViChar results[], ViInt32* returnedValues);
/* Reads the connections of all applications, joined by commas; returnedValues gets the length of results. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityAllConnectionsOfAllApplication(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 bufferSize,
                                                                           ViInt32* reliability, ViChar results[],
                                                                           ViInt32* returnedValues);
/* Reads the protocol versions, joined by commas, and the identifier of the last one. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeVersion(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 bufferSize, ViInt32* reliability,
                                                             ViChar versionString[], ViInt32* versionID,
                                                             ViInt32* returnedValues);
/* Reads up to arraySize cipher suites offered in a flow's handshake: identifiers and names. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCipherSuites(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViInt32 bufferSize,
                                                                  ViInt32 flowID, ViInt32* reliability,
                                                                  ViChar cipherSuiteID[], ViChar cipherSuiteName[],
                                                                  ViInt32* returnedValues);
/* Reads up to arraySize compression methods offered: identifiers and names. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeCompression(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 arraySize, ViInt32 bufferSize,
                                                                 ViInt32 flowID, ViInt32* reliability,
                                                                 ViChar compressionID[], ViChar compressionName[],
                                                                 ViInt32* returnedValues);
/* Reads up to bufferSize hash and signature algorithms offered. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHashAlgorithms(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                           ViChar algorithmHashID[], ViChar algorithmSignID[],
                                                           ViChar algorithmHashName[], ViChar algorithmSignName[],
                                                           ViInt32* returnedValues);
/* Reads up to bufferSize elliptic curves offered. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeElipticCurve(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 bufferSize, ViInt32 flowID,
                                                                  ViInt32* reliability, ViChar elipticCurveID[],
                                                                  ViChar elipticCurveName[],
                                                                  ViInt32* returnedValues);
/* Reads up to bufferSize elliptic curve point formats offered. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeECPFormat(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 bufferSize, ViInt32 flowID,
                                                               ViInt32* reliability, ViChar ecpFormatID[],
                                                               ViChar ecpFormatName[], ViInt32* returnedValues);
/* Reads up to bufferSize server name indications: identifiers, names and types. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeServer(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 bufferSize, ViInt32 flowID, ViInt32* reliability,
                                                            ViChar serverID[], ViChar serverName[],
                                                            ViChar serverType[], ViInt32* returnedValues);
/* Reads what a flow's handshake negotiated, as the instrument sends it (cut to bufferSize). */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiated(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 bufferSize, ViInt32 flowID,
                                                                ViChar results[]);
/* Reads up to bufferSize negotiated elliptic curve point formats. */
TOLVANEX_API ViStatus tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 bufferSize,
                                                                         ViInt32 flowID, ViInt32* reliability,
                                                                         ViChar ecpFormatID[], ViChar ecpFormatName[],
                                                                         ViInt32* returnedValues);
/* ---- End of analysis results: security handshakes ---- */

#ifdef __cplusplus
}
#endif

#endif /* TOLVANEX_H */
