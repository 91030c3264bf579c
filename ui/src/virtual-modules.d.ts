// The Bootstrap stylesheet's CDN address, its integrity hash and the local copy's file name,
// made by ui/tools/bootstrap-stylesheet.js at build time.
declare module 'virtual:bootstrap-stylesheet' {
  export const cdnHref: string;
  export const integrity: string;
  export const fallbackFile: string;
}
