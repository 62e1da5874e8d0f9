// Writing a bundle in the page: the zip file the emulator runtime takes,
// with the files stored as they are (no compression; a viewer is a few
// tens of kilobytes). The same layout as the build's bundles: the runtime's
// settings under .jsdos/ and the program at the root.
//
// Defines `BundleZip.write(entries)`: `entries` is a list of {path, bytes}
// (path with "/" between folders, bytes a Uint8Array); returns the zip's
// bytes. Every entry carries the time 1980-01-01 00:00, so the same files
// always make the same zip.
"use strict";

// eslint-disable-next-line no-unused-vars
const BundleZip = (() => {
    const Crc32Table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        Crc32Table[n] = c >>> 0;
    }

    function crc32(bytes) {
        let crc = 0xffffffff;
        for (let i = 0; i < bytes.length; ++i) {
            crc = Crc32Table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
        }
        return (crc ^ 0xffffffff) >>> 0;
    }

    // Zip's fields, little-endian.
    const LocalHeaderSignature = 0x04034b50;
    const CentralHeaderSignature = 0x02014b50;
    const EndSignature = 0x06054b50;
    const VersionNeeded = 10;     // 1.0: stored files only
    const MethodStored = 0;
    const DosDate1980 = 0x0021;   // 1980-01-01: (0 << 9) | (1 << 5) | 1
    const DosTimeMidnight = 0;
    const LocalHeaderBytes = 30;
    const CentralHeaderBytes = 46;
    const EndBytes = 22;

    function write(entries) {
        const encoder = new TextEncoder();
        const files = entries.map(({ path, bytes }) => ({ name: encoder.encode(path), bytes, crc: crc32(bytes) }));
        let total = EndBytes;
        for (const file of files) {
            total += LocalHeaderBytes + CentralHeaderBytes + 2 * file.name.length + file.bytes.length;
        }
        const out = new Uint8Array(total);
        const view = new DataView(out.buffer);
        let at = 0;
        const u16 = (value) => { view.setUint16(at, value, true); at += 2; };
        const u32 = (value) => { view.setUint32(at, value, true); at += 4; };
        const bytes = (data) => { out.set(data, at); at += data.length; };
        // The fields a local header and a central header share.
        const common = (file) => {
            u16(0);  // flags
            u16(MethodStored);
            u16(DosTimeMidnight);
            u16(DosDate1980);
            u32(file.crc);
            u32(file.bytes.length);  // compressed size
            u32(file.bytes.length);
            u16(file.name.length);
            u16(0);  // extra field length
        };
        for (const file of files) {
            file.offset = at;
            u32(LocalHeaderSignature);
            u16(VersionNeeded);
            common(file);
            bytes(file.name);
            bytes(file.bytes);
        }
        const directoryStart = at;
        for (const file of files) {
            u32(CentralHeaderSignature);
            u16(VersionNeeded);  // made by
            u16(VersionNeeded);
            common(file);
            u16(0);  // comment length
            u16(0);  // disk number
            u16(0);  // internal attributes
            u32(0);  // external attributes
            u32(file.offset);
            bytes(file.name);
        }
        const directoryBytes = at - directoryStart;
        u32(EndSignature);
        u16(0);  // this disk
        u16(0);  // the disk the directory starts on
        u16(files.length);
        u16(files.length);
        u32(directoryBytes);
        u32(directoryStart);
        u16(0);  // comment length
        return out;
    }

    return { write, crc32 };
})();
