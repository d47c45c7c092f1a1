// P/Invoke declarations of VantrelLib's seven exports, with small wrappers for hosts written in
// C#. One file, no dependencies beyond the base class library; add it to the host's project.
//
// The library is found by its plain name "VantrelLib": VantrelLib.dll on Windows (beside the
// host's executable or on PATH; the host process must be 64-bit), libVantrelLib.so elsewhere
// (through LD_LIBRARY_PATH or a Mono dllmap).
//
// Paths and names cross the boundary as narrow strings: zero-terminated byte arrays in the
// code page the library's C runtime uses for file names, which is the ANSI code page on
// Windows. The raw declarations take byte[] so that the host sees what the library writes
// into its arguments (RemoveExtension and RenameUasset cut their paths at the first '.');
// ToNarrow and FromNarrow make and read such arrays. The wrappers do the same for strings.
//
// Nothing the library returns needs freeing: no export hands memory to the host.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Vantrel
{
    public static class VantrelLib
    {
        public const string LibraryName = "VantrelLib";

        // ---- The exports, ordinals 1 to 7 -----------------------------------------------------

        /// <summary>Position of the zero-terminated string in text[0, textLen) that holds the
        /// first occurrence of name[0, nameLen), compared case-insensitively (the C runtime's
        /// tolower) with '\' equal to '/'; 0 when there is none.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern uint FindPath([In] byte[] name, int nameLen, [In] byte[] text,
                                           uint textLen);

        /// <summary>Stores the name-entry positions (string start - 4) of the first two strings
        /// of text that hold name (zero-terminated) in pos1 and pos2; a position not found
        /// keeps the value passed in. Prints a line when fewer than two or more than two
        /// strings hold the name.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void FindTwoStringPositions([In] byte[] name, [In] byte[] text,
                                                         uint textLen, ref uint pos1,
                                                         ref uint pos2);

        /// <summary>Cuts the zero-terminated path at its first '.', in place.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void RemoveExtension([In, Out] byte[] path);

        /// <summary>Writes to outputPath the package file2Path under file1Path's names; 1 on
        /// success, 0 on failure. Cuts file1Path and file2Path at their first '.' once each is
        /// read. Passing one array as an input and as outputPath makes the output go to the
        /// cut path.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int RenameUasset([In, Out] byte[] file1Path,
                                              [In, Out] byte[] file2Path,
                                              [In, Out] byte[] outputPath);

        /// <summary>RenameUasset under a second name.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SwapFiles([In, Out] byte[] file1Path, [In, Out] byte[] file2Path,
                                           [In, Out] byte[] outputPath);

        /// <summary>Moves path past the last '\' or '/' of the zero-terminated string it points
        /// to. The pointer must point into memory that stays put during the call (a pinned
        /// array); TurnPathIntoFilename(byte[]) does the pinning.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void TurnPathIntoFilename(ref IntPtr path);

        /// <summary>Releases a block of the library's C runtime heap. Only for memory the
        /// library allocated; IntPtr.Zero does nothing. No export returns such a block
        /// today.</summary>
        [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void unmanaged_delete(IntPtr block);

        // ---- Narrow strings -------------------------------------------------------------------

        private static volatile Encoding pathEncoding = DefaultPathEncoding();

        /// <summary>The encoding of the narrow strings the wrappers pass: on Windows the ANSI
        /// code page (GetACP), or Latin-1 where the runtime lacks that code page (.NET Core
        /// without CodePagesEncodingProvider registered); elsewhere Encoding.Default, the
        /// encoding of file names (UTF-8 on Mono and .NET Core). A host may set another;
        /// characters it cannot encode make ToNarrow throw.</summary>
        public static Encoding PathEncoding
        {
            get { return pathEncoding; }
            set
            {
                if (value == null) throw new ArgumentNullException("value");
                pathEncoding = Strict(value);
            }
        }

        [DllImport("kernel32.dll", ExactSpelling = true)]
        private static extern uint GetACP();

        private static Encoding DefaultPathEncoding()
        {
            if (Environment.OSVersion.Platform == PlatformID.Win32NT)
            {
                try
                {
                    return Strict(Encoding.GetEncoding((int)GetACP()));
                }
                catch (ArgumentException)
                {
                }
                catch (NotSupportedException)
                {
                }
                return Strict(Encoding.GetEncoding(28591));
            }
            return Strict(Encoding.Default);
        }

        // A copy that throws on characters it cannot encode instead of writing '?'.
        private static Encoding Strict(Encoding encoding)
        {
            Encoding strict = (Encoding)encoding.Clone();
            strict.EncoderFallback = EncoderFallback.ExceptionFallback;
            return strict;
        }

        /// <summary>text in PathEncoding with a terminating zero byte. Throws ArgumentException
        /// when text holds a zero character or one PathEncoding cannot encode.</summary>
        public static byte[] ToNarrow(string text)
        {
            if (text == null) throw new ArgumentNullException("text");
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException("a narrow string cannot hold a zero character", "text");
            Encoding encoding = PathEncoding;
            byte[] bytes;
            try
            {
                bytes = encoding.GetBytes(text);
            }
            catch (EncoderFallbackException e)
            {
                throw new ArgumentException(
                    "\"" + text + "\" cannot be written in " + encoding.WebName, "text", e);
            }
            byte[] narrow = new byte[bytes.Length + 1];
            Buffer.BlockCopy(bytes, 0, narrow, 0, bytes.Length);
            return narrow;
        }

        /// <summary>The string that starts at bytes[start] and ends before the first zero byte
        /// (or at the end of the array), decoded from PathEncoding.</summary>
        public static string FromNarrow(byte[] bytes, int start = 0)
        {
            if (bytes == null) throw new ArgumentNullException("bytes");
            if (start < 0 || start > bytes.Length) throw new ArgumentOutOfRangeException("start");
            int end = Array.IndexOf(bytes, (byte)0, start);
            if (end < 0) end = bytes.Length;
            return PathEncoding.GetString(bytes, start, end - start);
        }

        // ---- Wrappers -------------------------------------------------------------------------

        /// <summary>RenameUasset: writes to output the package second under first's names.
        /// True when the output was written; on false, whatever was at output is untouched and
        /// the reason is on stdout.</summary>
        public static bool Rename(string first, string second, string output)
        {
            string firstCut, secondCut;
            return Rename(first, second, output, out firstCut, out secondCut);
        }

        /// <summary>Rename, also giving the two input paths as the library left them: cut at
        /// their first '.' when their file was read (C:\mods.new\Hero.uasset becomes C:\mods),
        /// unchanged otherwise.</summary>
        public static bool Rename(string first, string second, string output, out string firstCut,
                                  out string secondCut)
        {
            byte[] a = ToNarrow(first), b = ToNarrow(second), c = ToNarrow(output);
            int result = RenameUasset(a, b, c);
            firstCut = FromNarrow(a);
            secondCut = FromNarrow(b);
            return result == 1;
        }

        /// <summary>FindPath of name in the whole of text.</summary>
        public static uint FindPath(string name, byte[] text)
        {
            if (text == null) throw new ArgumentNullException("text");
            byte[] narrow = ToNarrow(name);
            return FindPath(narrow, narrow.Length - 1, text, (uint)text.Length);
        }

        /// <summary>FindTwoStringPositions of name in the whole of text.</summary>
        public static void FindTwoStringPositions(string name, byte[] text, ref uint pos1,
                                                  ref uint pos2)
        {
            if (text == null) throw new ArgumentNullException("text");
            FindTwoStringPositions(ToNarrow(name), text, (uint)text.Length, ref pos1, ref pos2);
        }

        /// <summary>path as RemoveExtension leaves it: up to its first '.'.</summary>
        public static string RemoveExtension(string path)
        {
            byte[] narrow = ToNarrow(path);
            RemoveExtension(narrow);
            return FromNarrow(narrow);
        }

        /// <summary>TurnPathIntoFilename on a zero-terminated array: the index at which the
        /// name after the last separator starts (0 without a separator).</summary>
        public static int TurnPathIntoFilename(byte[] path)
        {
            if (path == null) throw new ArgumentNullException("path");
            if (Array.IndexOf(path, (byte)0) < 0)
                throw new ArgumentException("the path is not zero-terminated", "path");
            GCHandle pin = GCHandle.Alloc(path, GCHandleType.Pinned);
            try
            {
                IntPtr start = pin.AddrOfPinnedObject();
                IntPtr p = start;
                TurnPathIntoFilename(ref p);
                return (int)(p.ToInt64() - start.ToInt64());
            }
            finally
            {
                pin.Free();
            }
        }

        /// <summary>The part of path after its last '\' or '/', as TurnPathIntoFilename finds
        /// it.</summary>
        public static string TurnPathIntoFilename(string path)
        {
            byte[] narrow = ToNarrow(path);
            return FromNarrow(narrow, TurnPathIntoFilename(narrow));
        }
    }
}
