<html><title><?php echo $title; ?></title></html>
