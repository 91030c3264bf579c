// The Bootstrap stylesheet's CDN address, its integrity hash and the local copy's file name,
// made by ui/tools/bootstrap-stylesheet.js at build time.
declare module 'virtual:bootstrap-stylesheet' {
  export const cdnHref: string;
  export const integrity: string;
  export const fallbackFile: string;
}

// The program's name and version from cmake/Identity.cmake, made by ui/tools/identity.js.
declare module 'virtual:identity' {
  export const productName: string;
  export const version: string;
}
